#pragma once

#include <QString>

namespace krel {

class RepositoryController;

// The sheet that applies a patch file; the whole repository is read again afterwards.
class ShowApplyPatchSheetCommand {
public:
    void execute(RepositoryController* controller, const QString& patchPath) const;
};

} // namespace krel
