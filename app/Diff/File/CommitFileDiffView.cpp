/*
 * Shows the diff of one changed file for staging. showDiff tests the special cases in a fixed
 * order: failures, conflicts, submodules, other non-text files, Git LFS pointers and diffs that
 * are too large; what is left becomes a text diff whose lines can be staged or discarded. Cases
 * that need no special treatment here go to the base FileDiffView. Nothing is staged or discarded
 * in this class: the text view and the context menu lead to the signals toggleStageRequested and
 * discardRequested, and the work is up to whoever is connected to them.
 */
#include "Diff/File/CommitFileDiffView.h"

#include "Diff/Text/CommitDiffTextView.h"
#include "Git/Diff/DiffInspection.h"
#include "Git/Diff/LfsDiffContent.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Diff/UnmergedDiffContent.h"
#include "Git/Patch/LfsPointerDiff.h"
#include "Git/Text/PathHelpers.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "platform/Log.h"

#include <QMenu>

namespace krel {

using krel::ResultError;

CommitFileDiffView::CommitFileDiffView(QWidget* parent)
    : FileDiffView(parent)
{
    setTarget(TextDiffView::Target::commit);
}

void CommitFileDiffView::showDiff(const Result& result, bool loadLargeDiff)
{
    // Comes before any return, so a refresh still running is cancelled even when this result is a
    // failure or shows nothing.
    cancelActiveRefreshJob();
    if (!result.ok()) {
        // The base pane shows too large untracked files and errors as this pane does.
        FileDiffView::showDiff(result, loadLargeDiff);
        return;
    }
    // A success may still carry null content, which leaves the screen as it is.
    const DiffContentPtr& content = result.value();
    if (!content)
        return;
    const ChangedFile& file = content->changedFile();
    if (file.changeType() == ChangedFile::ChangeType::unmerged) {
        showConflict(content);
        return;
    }
    if (std::dynamic_pointer_cast<const SubmoduleCommitsDiffContent>(content)) {
        // The local state of a submodule wants its own scroller, also inline.
        showSubmoduleDiff(content, SubmoduleDiffView::Mode::localChanges, true, FileViewHeaderMode::none);
        return;
    }
    // Null for other types of content. Those go to the base pane at the check below, and so does a
    // missing diff, so the code after that check can dereference both.
    const auto parsed = std::dynamic_pointer_cast<const ParsedDiffContent>(content);
    if (parsed && !parsed->diff() && file.isSubmodule()) {
        // Only untracked files inside it: git has no diff, its page names them.
        startSubmoduleLoad(parsed, SubmoduleDiffView::Mode::localChanges);
        return;
    }
    if (!parsed || !parsed->diff()) {
        FileDiffView::showDiff(result, loadLargeDiff);
        return;
    }
    // A binary diff does not stop here; not being text, it goes to the base pane further down.
    if (showsSubmodulePage(file, *parsed->diff()) && parsed->diff()->type != Diff::FileType::binary) {
        // Its local state, with the Update button when it is clean.
        startSubmoduleLoad(parsed, SubmoduleDiffView::Mode::localChanges);
        return;
    }
    setTarget(TextDiffView::Target::commit);
    const Diff& diff = *parsed->diff();
    // An SVG image can have a text diff, so the type alone does not catch it. In the next branch,
    // a diff that looks like an LFS pointer but yields no pointers goes on to the size test and
    // the text view like any other.
    if (diff.type != Diff::FileType::text || isSvgImageDiff(*parsed) || file.isSubmodule()) {
        FileDiffView::showDiff(result, loadLargeDiff);
    } else if (const auto pointers = isLfsPointerDiff(diff) ? LfsPointerDiff::fromDiff(diff) : std::nullopt) {
        const bool isImage = isImagePath(file.path());
        showBinaryDiff(file, std::make_shared<LfsDiffContent>(file, pointers->first, pointers->second, isImage),
                       isImage ? FileViewHeaderMode::image : FileViewHeaderMode::none, true, parsed->gitModule());
    } else if (!rendersLargeDiff(file, loadLargeDiff) && isDiffTooLarge(diff)) {
        showLargeDiffPlaceholder(result, file);
    } else {
        showCommitTextDiff(parsed);
    }
}

// Null unless the current sub view is a text diff with a commit child, so callers must check.
CommitTextDiffViewSubview* CommitFileDiffView::commitTextDiff() const
{
    auto* view = qobject_cast<TextDiffView*>(subView());
    return view ? dynamic_cast<CommitTextDiffViewSubview*>(view->child()) : nullptr;
}

void CommitFileDiffView::showConflict(const DiffContentPtr& content)
{
    krel::RepositoryController* controller = repositoryController();
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus())
        return;
    // Content of another type gives null here and counts as unresolved. A conflict is resolved
    // only if its content is text, does not start with "* Unmerged path", has no "<<<<<" in it and
    // no line "+++ /dev/null". A remaining "<<<<<<< HEAD" contains the five signs, so it keeps the
    // conflict open.
    const auto unmerged = std::dynamic_pointer_cast<const UnmergedDiffContent>(content);
    // A conflicted file gone from the work tree has no markers, yet nothing resolves it: its sides
    // are still to choose from.
    const bool isResolved = unmerged && unmerged->fileType() == UnmergedDiffContent::ContentType::text &&
        !unmerged->diffString().startsWith(QStringLiteral("* Unmerged path")) &&
        !unmerged->diffString().contains(QStringLiteral("<<<<<")) &&
        !unmerged->diffString().contains(QStringLiteral("\n+++ /dev/null\n"));
    // A new status with the same conflict keeps the controls and the sides the user picked in them.
    const QString shown = content->changedFile().path() + QChar(0) + (unmerged ? unmerged->diffString() : QString()) +
        QChar(0) + QString::number(isResolved);
    // The key joins the path, the diff text and "0" or "1" for resolved, with a null character
    // between them so that the parts cannot run together. Editing away the last marker changes the
    // key and builds new controls. The sub view is compared too, since another page may have taken
    // the place meanwhile.
    if (conflictView_ && subView() == conflictView_ && shownConflict_ == shown)
        return;
    // The controls take the place of whatever was shown, so that they act only on this file and go
    // with the next file or status shown.
    const auto& makeConflictView = controller->views().conflictView;
    // The maker comes from the controller and may be unset, and the view it makes may be null;
    // both cases end in the placeholder.
    conflictView_ = makeConflictView ? makeConflictView(controller, content, isResolved) : nullptr;
    shownConflict_ = shown;
    if (conflictView_)
        replaceSubView(conflictView_);
    else
        showPlaceholder();
    if (isResolved)
        setHeaderHeight(0);
    else
        showHeader(content->changedFile(), FileViewHeaderMode::none);
}

void CommitFileDiffView::showCommitTextDiff(const std::shared_ptr<const ParsedDiffContent>& content)
{
    const ChangedFile& file = content->changedFile();
    const bool staged = file.staged();
    TextDiffView* view = showTextDiff(file, content->diff(), content->entireFile(),
                                      staged ? VisualDiff::Location::staged : VisualDiff::Location::unstaged, false);
    // The side and the file are copied in, so the menu belongs to the diff that was shown when it
    // was connected.
    connect(view, &TextDiffView::contextMenuRequested, this,
            [this, staged, file](CodeTextView* codeView, std::unique_ptr<QMenu>* menu) {
                *menu = repositoryController() ? makeContextMenu(codeView, staged, file) : std::make_unique<QMenu>();
            });
    if (auto* commitChild = dynamic_cast<CommitTextDiffViewSubview*>(view->child())) {
        // Covers both a file newly added to the index and one that git does not track yet.
        const bool isNew = file.changeType() == ChangedFile::ChangeType::added ||
            file.workingDirectoryStatus() == ChangedFile::Status::untracked;
        commitChild->setSettings({staged, isNew});
    }
    // Should the same view come back for a later diff, UniqueConnection keeps a single connection,
    // so one request is not passed on twice.
    connect(view, &TextDiffView::toggleStageRequested, this, &CommitFileDiffView::toggleStageRequested,
            Qt::UniqueConnection);
    connect(view, &TextDiffView::discardRequested, this, &CommitFileDiffView::discardRequested, Qt::UniqueConnection);
}

std::unique_ptr<QMenu> CommitFileDiffView::makeContextMenu(CodeTextView* view, bool staged,
                                                           const ChangedFile& file)
{
    // Code views that are not diffs get an empty menu.
    if (!qobject_cast<DiffTextView*>(view))
        return std::make_unique<QMenu>();
    auto menu = std::make_unique<QMenu>();
    // Null for a diff view of another type. There are no lines then, and the stage and discard
    // items are shown but disabled.
    auto* textView = qobject_cast<CommitDiffTextView*>(view);
    const auto lines = textView ? textView->selectedLineIndexes() : std::nullopt;
    const bool hasLines = lines && !lines->empty();
    // Takes the signal to emit as a member pointer, so that Stage, Unstage and Discard share one
    // way to be enabled and sent.
    auto item = [&](const QString& title, void (CommitFileDiffView::*request)(CommitDiffTextView*)) {
        return krel::makeMenuItem(title, hasLines, {},
                                  [pane = QPointer(this), textView = QPointer(textView), request] {
                                      // The pane or the text view may be deleted while the menu is
                                      // open.
                                      if (pane && textView)
                                          emit (pane->*request)(textView);
                                  },
                                  menu.get());
    };
    // Stage and Unstage emit the same signal, which does not say which was meant; the receiver has
    // to know the side. Discarding is offered for unstaged changes only.
    if (staged) {
        menu->addAction(item(QStringLiteral("Unstage"), &CommitFileDiffView::toggleStageRequested));
    } else {
        menu->addAction(item(QStringLiteral("Stage"), &CommitFileDiffView::toggleStageRequested));
        menu->addSeparator();
        menu->addAction(item(QStringLiteral("Discard Changes…"), &CommitFileDiffView::discardRequested));
    }
    appendTextDiffItems(*menu, view, file);
    return menu;
}

} // namespace krel
