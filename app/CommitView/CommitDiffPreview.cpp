/*
 * Turns the selection in the file lists into a diff shown in the pane and, while it is visible, in
 * the pop-up. A selection change reaches updateDiffView at once or through settleTimer_; that
 * builds a reader with the current settings, runs it off the GUI thread and shows the result back
 * here. diffGeneration_ ties each of these loads to the selection it was started for, so a late
 * result cannot replace a newer one. The line actions get a reader for the diff on show, not for
 * the current selection.
 */
#include "CommitView/CommitDiffPreview.h"

#include "Commands/CommandSupport.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Message/CommitMessageEditor.h"
#include "CommitView/Staging/LineStaging.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/File/DiffPopUpWindowController.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "Jobs/OffInterface.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace krel {

// The view is also the QObject parent, so this object goes when the view does. The diff view is
// created without a parent here and has to be placed in a widget tree by whoever lays out the
// pane.
CommitDiffPreview::CommitDiffPreview(RepositoryController* repositoryController, StageFileViewController& lists,
                                     const CommitMessageEditor& message, QWidget* view)
    : QObject(view)
    , repositoryController_(repositoryController)
    , lists_(lists)
    , message_(message)
    , view_(view)
    , diffView_(new CommitFileDiffView)
{
    diffView_->setRepositoryController(repositoryController);
    connect(diffView_, &FileDiffView::showLargeUntrackedChangesRequested, this, [this] { updateDiffView(true); });
    connect(diffView_, &CommitFileDiffView::toggleStageRequested, this, [this](CommitDiffTextView* textView) {
        LineStaging::toggleStage(repositoryController_, textView, shownDiffReader());
    });
    connect(diffView_, &CommitFileDiffView::discardRequested, this, [this](CommitDiffTextView* textView) {
        LineStaging::discardSelectedLines(repositoryController_, textView, shownDiffReader());
    });
    // Each start of a running timer begins its 50 ms again, so holding an arrow key down in the
    // list loads only the file it stops on.
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(50);
    connect(&settleTimer_, &QTimer::timeout, this, [this] { updateDiffView(false); });
    diffLoadingTimer_.setSingleShot(true);
    diffLoadingTimer_.setInterval(50);
    connect(&diffLoadingTimer_, &QTimer::timeout, diffView_, &FileDiffView::showLoading);
}

GitModulePtr CommitDiffPreview::gitModule() const
{
    return repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
}

void CommitDiffPreview::selectionChanged(bool now)
{
    if (now)
        updateDiffView(false);
    else
        settleTimer_.start();
}

void CommitDiffPreview::updateDiffView(bool loadLargeDiff)
{
    // This call replaces whatever was pending: a settle timer left running would load the same
    // diff twice, and a loading timer would put progress over a pane that was just emptied.
    settleTimer_.stop();
    diffLoadingTimer_.stop();
    const auto items = lists_.selectedItems();
    const GitModulePtr module = gitModule();
    if (items.size() != 1 || items.front()->isDirectory() || !module) {
        // A load may still be running for the previous file; the new number makes its result
        // stale, so it cannot fill the emptied pane.
        ++diffGeneration_;
        selectedFile_.reset();
        diffView_->setContent(std::nullopt);
        diffView_->reload();
        showInDiffPopUp(std::nullopt);
        return;
    }
    const ChangedFile file = items.front()->changedFile();
    // The same file again: a new load only for a new status, which may have changed its diff.
    // Its shown diff stays until then; another file's would mislead, so a slow load shows progress.
    const auto& shown = diffView_->content();
    if (!shown || !shown->ok() || !shown->value() || !(shown->value()->changedFile() == file))
        diffLoadingTimer_.start();
    selectedFile_ = file;
    // With file A loading as 7 and B then selected as 8, A's result finds 8 and is dropped, even
    // when it arrives after B's.
    const uint64_t generation = ++diffGeneration_;
    QPointer<CommitDiffPreview> self(this);
    loadDiff(file, loadLargeDiff, [self, generation, loadLargeDiff](const FileDiffView::Result& result) {
        if (!self || self->diffGeneration_ != generation)
            return;
        self->diffLoadingTimer_.stop();
        self->diffView_->setContent(result);
        self->diffView_->showDiff(result, loadLargeDiff);
        self->showInDiffPopUp(result);
    });
}

void CommitDiffPreview::showInDiffPopUp(const std::optional<FileDiffView::Result>& result)
{
    // A hidden pop-up is left alone: the next one opens on the selection of that moment.
    auto* popUp = qobject_cast<DiffPopUpWindowController*>(diffPopUpWindow_.data());
    if (popUp && popUp->isVisible())
        popUp->showDiff(result, diffTabWidth());
}

int CommitDiffPreview::diffTabWidth() const
{
    const GitModulePtr module = gitModule();
    return module ? module->settings().values().tabWidth : 4;
}

void CommitDiffPreview::loadDiff(const ChangedFile& file, bool loadLargeDiff,
                                std::function<void(const FileDiffView::Result&)> show)
{
    // Without a git module there is no reader, and show is then never called.
    if (auto read = diffReader(file, loadLargeDiff))
        runOffInterface(this, std::move(read), std::move(show));
}

std::function<FileDiffView::Result()> CommitDiffPreview::diffReader(const ChangedFile& file, bool loadLargeDiff) const
{
    const GitModulePtr module = gitModule();
    if (!module)
        return nullptr;
    // Only the staged side differs while amending, as it then also holds the last commit's
    // changes; unstaged files keep the plain diff.
    const bool amended = file.staged() && message_.amending();
    // Fewer lines stops at 0, but a hunk without context cannot be staged line by line.
    const int contextSize = std::max(1, UserDefaults::standard().value(PreferenceKey::contextSize));
    const bool ignoreWhitespaces = UserDefaults::standard().value(PreferenceKey::diffIgnoreWhitespaces);
    const bool showEntireFile = UserDefaults::standard().value(PreferenceKey::diffShowEntireFile);
    // Everything is captured by value, the file included, so the reader touches neither this
    // object nor the preferences from the other thread.
    return [=]() -> FileDiffView::Result {
        if (amended)
            return git::workingDirectory::amendedFileDiff(module, file, contextSize, ignoreWhitespaces, showEntireFile,
                                                          loadLargeDiff);
        return git::workingDirectory::fileDiff(module, file, nullptr, contextSize, ignoreWhitespaces, showEntireFile,
                                               loadLargeDiff, false);
    };
}

std::function<FileDiffView::Result()> CommitDiffPreview::shownDiffReader() const
{
    const auto& shown = diffView_->content();
    if (!shown || !shown->ok() || !shown->value())
        return nullptr;
    // Passes true so that a large diff the user chose to load is read in full again.
    return diffReader(shown->value()->changedFile(), true);
}

void CommitDiffPreview::showDiffPopUp()
{
    if (diffPopUpWindow_ && diffPopUpWindow_->isVisible()) {
        diffPopUpWindow_->raise();
        diffPopUpWindow_->activateWindow();
        return;
    }
    const int tabWidth = diffTabWidth();
    if (!repositoryController_)
        return;
    // A pop-up that is hidden but not yet destroyed is replaced; deleting the null pointer left by
    // a closed one does nothing.
    delete diffPopUpWindow_.data();
    auto* popUp = new DiffPopUpWindowController(repositoryController_, view_->window());
    popUp->setAttribute(Qt::WA_DeleteOnClose);
    CommandSupport::keepWithTabRepository(CommandSupport::hostOf(repositoryController_), popUp);
    diffPopUpWindow_ = popUp;
    connect(popUp, &DiffPopUpWindowController::previousFileRequested, this,
            [this] { lists_.selectPreviousFile(); });
    connect(popUp, &DiffPopUpWindowController::nextFileRequested, this, [this] { lists_.selectNextFile(); });
    connect(popUp, &DiffPopUpWindowController::showLargeUntrackedChangesRequested, this, [this] { updateDiffView(true); });
    popUp->show();
    const auto items = lists_.selectedItems();
    // With several files selected the pop-up opens on the first, while the pane stays empty.
    if (items.empty() || items.front()->isDirectory()) {
        popUp->showDiff(std::nullopt, tabWidth);
        return;
    }
    // The user may close the pop-up during the load, which deletes it; the guarded pointer is then
    // null and the result is dropped.
    QPointer<DiffPopUpWindowController> shown(popUp);
    loadDiff(items.front()->changedFile(), false, [shown, tabWidth](const FileDiffView::Result& result) {
        if (shown)
            shown->showDiff(result, tabWidth);
    });
}

} // namespace krel
