#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Patch/Diff.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/Sha.h"

#include <optional>

namespace krel {

// The commits whose files a diff's old and new lines number; none for the new side is the
// working tree, none for the old side HEAD.
struct DiffSideCommits {
    std::optional<Sha> oldSide;
    std::optional<Sha> newSide;
};

// A change git described as a unified diff; no diff when git printed none for the file.
class ParsedDiffContent : public DiffContent {
public:
    ParsedDiffContent(ChangedFile changedFile, std::shared_ptr<GitModule> gitModule, DiffPtr diff, bool entireFile,
                      DiffSideCommits sideCommits = {})
        : DiffContent(std::move(changedFile)), gitModule_(std::move(gitModule)), diff_(std::move(diff)),
          entireFile_(entireFile), sideCommits_(std::move(sideCommits))
    {
    }

    const std::shared_ptr<GitModule>& gitModule() const { return gitModule_; }
    const DiffPtr& diff() const { return diff_; }
    bool entireFile() const { return entireFile_; }
    const DiffSideCommits& sideCommits() const { return sideCommits_; }

private:
    std::shared_ptr<GitModule> gitModule_;
    DiffPtr diff_;
    bool entireFile_;
    DiffSideCommits sideCommits_;
};

} // namespace krel
