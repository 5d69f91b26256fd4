#pragma once

#include <cstdint>

namespace krel {

// Where a revision details pane lives; decides where its header goes and which buttons show.
enum class RevisionDetailsControllerMode : uint8_t { mainWindow, detachedWindow, aiReview, interactiveRebase };

} // namespace krel
