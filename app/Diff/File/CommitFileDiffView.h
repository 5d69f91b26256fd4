#pragma once

#include "Diff/File/FileDiffView.h"
#include "Diff/Text/Layouts/CommitTextDiffViewSubview.h"

#include <QPointer>

namespace krel {

// The file diff pane of the commit view: the unstaged or staged diff of the selected file, its
// text rendered where it is (index or work tree), a submodule with its local state, a load
// error with the "Error" placeholder.
class CommitFileDiffView : public FileDiffView {
    Q_OBJECT
public:
    explicit CommitFileDiffView(QWidget* parent = nullptr);

    void showDiff(const Result& result, bool loadLargeDiff) override;

    // The commit text diff shown, if any.
    CommitTextDiffViewSubview* commitTextDiff() const;

signals:
    // The user asks to stage or unstage the selected lines of a text view, or to discard them;
    // the owner decides.
    void toggleStageRequested(CommitDiffTextView* textView);
    void discardRequested(CommitDiffTextView* textView);

private:
    void showConflict(const krel::DiffContentPtr& content);
    void showCommitTextDiff(const std::shared_ptr<const krel::ParsedDiffContent>& content);
    std::unique_ptr<QMenu> makeContextMenu(CodeTextView* view, bool staged, const ChangedFile& file);

    QPointer<QWidget> conflictView_;
    QString shownConflict_; // the file, its combined diff and whether it is resolved
};

} // namespace krel
