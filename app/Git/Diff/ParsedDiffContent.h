#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Patch/Diff.h"
#include "Git/Repository/GitModule.h"

namespace krel {

// A change git described as a unified diff; no diff when git printed none for the file.
class ParsedDiffContent : public DiffContent {
public:
    ParsedDiffContent(ChangedFile changedFile, std::shared_ptr<GitModule> gitModule, DiffPtr diff, bool entireFile)
        : DiffContent(std::move(changedFile)), gitModule_(std::move(gitModule)), diff_(std::move(diff)),
          entireFile_(entireFile)
    {
    }

    const std::shared_ptr<GitModule>& gitModule() const { return gitModule_; }
    const DiffPtr& diff() const { return diff_; }
    bool entireFile() const { return entireFile_; }

private:
    std::shared_ptr<GitModule> gitModule_;
    DiffPtr diff_;
    bool entireFile_;
};

} // namespace krel
