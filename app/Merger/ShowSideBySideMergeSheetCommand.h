#pragma once

#include "Git/Status/ChangedFile.h"

#include <functional>

namespace krel {

class RepositoryController;

// The built-in merger for a conflicted file; the working-tree status is read again afterwards,
// also after Cancel. One merger per tab: while it is open, another request brings it forward.
// `resolved` runs once the merger has saved the file as resolved.
class ShowSideBySideMergeSheetCommand {
public:
    void execute(RepositoryController* controller, const ChangedFile& file, std::function<void()> resolved = {}) const;
};

} // namespace krel
