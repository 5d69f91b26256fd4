#pragma once

#include "Git/Commands/Revision/Files/ExternalDiffTarget.h"

namespace krel {

class RepositoryController;

// "External Diff": the two versions of a changed file in the diff tool chosen in the
// preferences, written and started as the job "External diff".
class OpenExternalDiff {
public:
    void execute(RepositoryController* controller, const ExternalDiffTarget& target) const;

    // An added or deleted file has one version only: there is nothing to compare.
    static bool hasTwoVersions(const ChangedFile& file);
};

} // namespace krel
