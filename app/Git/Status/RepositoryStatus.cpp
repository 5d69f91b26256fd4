/*
 * Looks through changedFiles for one entry that counts as an edit; an empty list gives false.
 */
#include "Git/Status/RepositoryStatus.h"

#include <algorithm>

namespace krel {

bool RepositoryStatus::workingDirectoryIsDirty() const
{
    return std::any_of(changedFiles.begin(), changedFiles.end(), [](const ChangedFile& file) {
        // A file changed only in the index has none here and so counts.
        const auto side = file.workingDirectoryStatus();
        return !file.isSubmodule() && side != ChangedFile::Status::untracked && side != ChangedFile::Status::ignored;
    });
}

} // namespace krel
