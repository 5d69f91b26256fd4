#pragma once

#include <cstdint>

namespace krel {

// What the status row at the bottom of a dialog shows.
enum class SheetStatus : uint8_t { hidden, inProgress, warning, error, success };

} // namespace krel
