#pragma once

#include "Git/History/RevisionDetails.h"
#include "Git/Status/ChangedFile.h"

#include <memory>
#include <vector>

namespace krel {

// A commit's details with the files it changed (against its first parent).
class FullRevisionDetails {
public:
    FullRevisionDetails(RevisionDetailsPtr revisionDetails, std::vector<ChangedFile> changedFiles)
        : revisionDetails_(std::move(revisionDetails))
        , changedFiles_(std::move(changedFiles))
    {
    }
    virtual ~FullRevisionDetails() = default;

    const RevisionDetailsPtr& revisionDetails() const { return revisionDetails_; }
    const std::vector<ChangedFile>& changedFiles() const { return changedFiles_; }

private:
    RevisionDetailsPtr revisionDetails_;
    std::vector<ChangedFile> changedFiles_;
};

// A commit against the working tree: `changedFiles` are the work tree's differences from it.
class FullRevisionDetailsWorkingDirectory : public FullRevisionDetails {
public:
    using FullRevisionDetails::FullRevisionDetails;
};

// The changes from `srcRevisionDetails` to `revisionDetails`.
class FullRevisionDetailsRange : public FullRevisionDetails {
public:
    FullRevisionDetailsRange(RevisionDetailsPtr revisionDetails, std::vector<ChangedFile> changedFiles,
                             RevisionDetailsPtr srcRevisionDetails)
        : FullRevisionDetails(std::move(revisionDetails), std::move(changedFiles))
        , srcRevisionDetails_(std::move(srcRevisionDetails))
    {
    }

    const RevisionDetailsPtr& srcRevisionDetails() const { return srcRevisionDetails_; }

private:
    RevisionDetailsPtr srcRevisionDetails_;
};

using FullRevisionDetailsPtr = std::shared_ptr<const FullRevisionDetails>;

} // namespace krel
