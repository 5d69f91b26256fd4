#pragma once

#include <QStringList>

namespace krel {

class RepositoryController;
class StagingSlot;

// "Discard Submodule Changes…": after the user confirms, every local change inside the
// submodules is thrown away, one after the other, in the job "Discard Submodules".
class DiscardSubmoduleChanges {
public:
    void execute(StagingSlot* slot, RepositoryController* controller, const QStringList& submodulePaths) const;
};

} // namespace krel
