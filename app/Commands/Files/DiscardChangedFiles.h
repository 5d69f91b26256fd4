#pragma once

#include "Git/Status/ChangedFile.h"

#include <vector>

namespace krel {

class RepositoryController;
class StagingSlot;

// "Discard Changes…" of the commit view: after the user confirms, the selected files lose their
// uncommitted changes in the job "Discard Changes"; the submodules among them get their own
// question afterwards.
class DiscardChangedFiles {
public:
    void execute(StagingSlot* slot, RepositoryController* controller, const std::vector<ChangedFile>& files) const;
};

} // namespace krel
