#pragma once

namespace krel {

// How a reference is shown in the revision list.
enum class ReferenceFilterState { None, Filter, Hide, InheritedFilter, InheritedHide };

} // namespace krel
