#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Patch/Diff.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/Sha.h"

#include <optional>

namespace krel {

// A change git described as a unified diff; no diff when git printed none for the file.
class ParsedDiffContent : public DiffContent {
public:
    // `newSideCommit`: the commit whose file the new side's lines number, none for the working tree.
    ParsedDiffContent(ChangedFile changedFile, std::shared_ptr<GitModule> gitModule, DiffPtr diff, bool entireFile,
                      std::optional<Sha> newSideCommit = std::nullopt)
        : DiffContent(std::move(changedFile)), gitModule_(std::move(gitModule)), diff_(std::move(diff)),
          entireFile_(entireFile), newSideCommit_(newSideCommit)
    {
    }

    const std::shared_ptr<GitModule>& gitModule() const { return gitModule_; }
    const DiffPtr& diff() const { return diff_; }
    bool entireFile() const { return entireFile_; }
    const std::optional<Sha>& newSideCommit() const { return newSideCommit_; }

private:
    std::shared_ptr<GitModule> gitModule_;
    DiffPtr diff_;
    bool entireFile_;
    std::optional<Sha> newSideCommit_;
};

} // namespace krel
