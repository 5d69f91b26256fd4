#pragma once

#include "Diff/File/FileDiffView.h"

// The file diff pane of the commit view: the unstaged or staged diff of the selected file, its
// text rendered where it is (index or work tree), a submodule with its local state, a load
// error with the "Error" placeholder.
class CommitFileDiffView : public FileDiffView {
    Q_OBJECT
public:
    explicit CommitFileDiffView(QWidget* parent = nullptr);

    void showDiff(const Result& result, bool loadLargeDiff) override;

private:
    void showConflict(const DiffContentPtr& content);
    void showCommitTextDiff(const std::shared_ptr<const ParsedDiffContent>& content);
    static std::unique_ptr<QMenu> makeContextMenu(CodeTextView* view, bool staged);
};
