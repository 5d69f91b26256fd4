#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/Revision.h"

#include <vector>

namespace krel {

// A commit with the files git listed for it (none where git was not asked for them).
class RevisionWithFiles {
public:
    RevisionWithFiles(RevisionPtr revision, std::vector<ChangedFile> changedFiles)
        : revision_(std::move(revision)), changedFiles_(std::move(changedFiles))
    {
    }

    const RevisionPtr& revision() const { return revision_; }
    const std::vector<ChangedFile>& changedFiles() const { return changedFiles_; }

private:
    RevisionPtr revision_;
    std::vector<ChangedFile> changedFiles_;
};

} // namespace krel
