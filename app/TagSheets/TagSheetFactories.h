#pragma once

namespace krel {

// Lets the repository commands open the tag sheets: create and delete.
void installTagSheetFactories();

} // namespace krel
