#pragma once

#include "Diff/File/FileDiffView.h"

namespace krel {

// The diff pane the merger shows beside its text panes for a conflicted file that is no text:
// both sides of a binary file, an image, a Git LFS file or a submodule. Text conflicts are the
// merger's own; for them the pane shows nothing.
class FileMergeView : public FileDiffView {
    Q_OBJECT
public:
    using FileDiffView::FileDiffView;

    const krel::GitModulePtr& gitModule() const { return gitModule_; }
    // Without it nothing is shown.
    void setGitModule(krel::GitModulePtr gitModule) { gitModule_ = std::move(gitModule); }

    // Large text is no concern here: `loadLargeDiff` is ignored.
    void showDiff(const Result& result, bool loadLargeDiff) override;

private:
    krel::GitModulePtr gitModule_;
};

} // namespace krel
