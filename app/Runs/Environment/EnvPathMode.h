#pragma once

namespace krel {

// Where a child's PATH comes from; the numbers are the stored preference values.
enum class EnvPathMode { parent = 0, brewAndParent = 1, shell = 2 };

} // namespace krel
