/*
 * Shows one diff result as a header with a single subview below it, and swaps that subview to fit
 * the content: text, binary or image, submodule, or a placeholder with a message. showDiff picks
 * the page from the content's type. Parsed diffs of binaries and submodules lack the details their
 * page needs, so a job loads these first and its result is posted back to the pane. One such job
 * at most is current; showing anything else through showDiff or showLoading cancels it, and a late
 * result is dropped. Most pages also report a height for their path through heightReported, so
 * that an owner can size the row they sit in.
 */
#include "Diff/File/FileDiffView.h"

#include "Commands/CommandSupport.h"
#include "Commands/Patch/CopyAsPatch.h"
#include "Commands/Submodule/UpdateSubmodule.h"
#include "Diff/Text/Code/CodeTextMenu.h"
#include "Diff/Image/BinaryDiffView.h"
#include "Diff/Image/ByteCountText.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/DiffTextViewScrollPositionCache.h"
#include "Git/Commands/Blob/BinaryDiffLoader.h"
#include "Git/Commands/Submodules/SubmoduleDiffLoader.h"
#include "Git/Diff/BinaryDiffContent.h"
#include "Git/Diff/DiffInspection.h"
#include "Git/Diff/LfsDiffContent.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Diff/UnknownBinaryDiffContent.h"
#include "Git/Patch/LfsPointerDiff.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Git/Text/PathHelpers.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QMenu>
#include <QVBoxLayout>

namespace krel {

using krel::Job;
using krel::JobMonitor;
using krel::ResultError;

namespace {

constexpr int positionCacheCapacity = 40;

// A loader of the details of a parsed diff, run with the job's monitor.
template <class Load>
auto loadingDetails(std::shared_ptr<const ParsedDiffContent> content, Load load)
{
    // The loader owns a share of the content, which therefore lives until the job has run, even if
    // the pane has moved on to another file.
    return [content = std::move(content), load](JobMonitor& monitor) {
        // git writes no diff for a submodule whose only news is untracked files.
        const Diff none;
        // Both the git module and the changed file come from the content, so a content without a
        // git module must not get here.
        return FileDiffView::asResult(load(content->diff() ? *content->diff() : none, *content->gitModule(),
                                           content->changedFile(), monitor));
    };
}

} // namespace

// The position cache belongs to the pane and not to a text view, so it outlives the subviews that
// are swapped in and out. The header starts with height 0, hidden until a page asks for it.
FileDiffView::FileDiffView(QWidget* parent)
    : QWidget(parent)
    , positionCache_(std::make_shared<DiffTextViewScrollPositionCache>(positionCacheCapacity))
    , header_(new FileViewHeaderController(this))
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(header_);
    setHeaderHeight(0);
}

// Stops a load that is still running; its result would have no pane to go to.
FileDiffView::~FileDiffView() { cancelActiveRefreshJob(); }

// Expects the former subview to be dropped already: it would otherwise stay in the layout beside
// the new one. The stretch of 1 gives the view all the space the header leaves.
void FileDiffView::setSubView(QWidget* view)
{
    subView_ = view;
    layout_->addWidget(view, 1);
    view->show();
}

void FileDiffView::dropSubView()
{
    QWidget* old = subView_;
    if (!old)
        return;
    subView_ = nullptr;
    // The scroll position is saved first, while the view is still in place. Subviews without the
    // FileDiffViewSubview interface have none to save.
    if (auto* subview = dynamic_cast<FileDiffViewSubview*>(old))
        subview->saveScrollPosition();
    // A signal the old view still sends must not report a height for a file that is no longer
    // shown.
    QObject::disconnect(old, nullptr, this, nullptr);
    layout_->removeWidget(old);
    old->hide();
    // No longer a child, so that the header finds only the new text view.
    old->setParent(nullptr);
    // The old view may be the sender of the signal being handled, as when "Load Diff" replaces its
    // own placeholder, so it is deleted only once control is back in the event loop.
    old->deleteLater();
}

void FileDiffView::replaceSubView(QWidget* view)
{
    dropSubView();
    setSubView(view);
}

// A height of 0 also hides the header, so one number carries both its size and its visibility.
void FileDiffView::setHeaderHeight(int height)
{
    shownHeaderHeight_ = height;
    header_->setFixedHeight(height);
    header_->setVisible(height > 0);
}

void FileDiffView::showHeader(const ChangedFile& changedFile, FileViewHeaderMode mode)
{
    // Inline, the pane shows no header of its own, and the header's mode and paths are left
    // untouched.
    if (inlineMode_) {
        setHeaderHeight(0);
        return;
    }
    setHeaderHeight(headerHeight);
    header_->setMode(mode);
    header_->setTarget(target_);
    header_->setFilepath(changedFile.path());
    header_->setOldFilepath(changedFile.oldPath());
}

void FileDiffView::reportHeight(const QString& path, qreal height)
{
    emit heightReported(path, height);
}

// Reports the fixed default height now and again at each height change of the view. The old
// connection is cut first, because a reused view would go on reporting for the path of the file
// before.
template <class View>
void FileDiffView::reportDefaultHeight(View* view, const QString& path)
{
    disconnect(view, &View::heightChanged, this, nullptr);
    connect(view, &View::heightChanged, this, [this, path] { reportHeight(path, defaultHeight); });
    // A view that keeps its size never resizes again: without this its row stays empty.
    reportHeight(path, defaultHeight);
}

GitModulePtr FileDiffView::controllerGitModule() const
{
    return repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
}

void FileDiffView::reload()
{
    if (content_) {
        // False means that a reload does not itself ask for a large diff; a choice made earlier
        // for this path still counts, see rendersLargeDiff.
        showDiff(*content_, false);
        return;
    }
    showPlaceholder()->setTitle(QString());
}

void FileDiffView::showLoading()
{
    // Without the cancel, the result of an earlier load could replace the busy placeholder.
    cancelActiveRefreshJob();
    showPlaceholder()->setBusy(true);
}

// Cancelling only marks the monitor. A loader that is already running may still finish, and
// startLoadJob then drops its result by looking at that mark.
void FileDiffView::cancelActiveRefreshJob()
{
    if (activeRefreshJob_)
        activeRefreshJob_->monitor()->cancel();
    activeRefreshJob_.reset();
}

// Entry point for every result. The running load is cancelled before anything else, so this holds
// even when the call then returns early for want of a git module or content, which leaves the
// current page standing.
void FileDiffView::showDiff(const Result& result, bool loadLargeDiff)
{
    cancelActiveRefreshJob();
    const GitModulePtr gitModule = controllerGitModule();
    if (!gitModule)
        return;
    if (!result.ok()) {
        const ResultError& error = result.error();
        // An untracked file over the size limit is a question to the user rather than a failure,
        // so it gets a button in place of the error text.
        if (error.kind == ResultError::Kind::changesAreTooLarge)
            showTooLargeUntracked(error);
        else
            showErrorView({}, error);
        return;
    }
    const DiffContentPtr& content = result.value();
    if (!content)
        return;
    const ChangedFile& file = content->changedFile();
    if (const auto parsed = std::dynamic_pointer_cast<const ParsedDiffContent>(content)) {
        showParsedDiff(result, parsed, loadLargeDiff);
    } else if (std::dynamic_pointer_cast<const BinaryDiffContent>(content)) {
        showBinaryDiff(file, content, FileViewHeaderMode::image, true, gitModule);
    } else if (const auto lfs = std::dynamic_pointer_cast<const LfsDiffContent>(content)) {
        showBinaryDiff(file, content, lfs->isImage() ? FileViewHeaderMode::image : FileViewHeaderMode::none, true,
                       gitModule);
    } else if (std::dynamic_pointer_cast<const UnknownBinaryDiffContent>(content)) {
        showBinaryDiff(file, content, FileViewHeaderMode::none, false, gitModule);
    } else if (std::dynamic_pointer_cast<const SubmoduleCommitsDiffContent>(content)) {
        // These submodule details are loaded already, so the page is shown without a job. Inline
        // it has no scroller of its own.
        showSubmoduleDiff(content, SubmoduleDiffView::Mode::revision, !inlineMode_, FileViewHeaderMode::none);
    }
}

// Sorts a parsed diff by what it stands for. A move without chunks and a missing diff are handled
// first, since the switch below reads the diff.
void FileDiffView::showParsedDiff(const Result& result, const std::shared_ptr<const ParsedDiffContent>& content,
                                  bool loadLargeDiff)
{
    const ChangedFile& file = content->changedFile();
    const DiffPtr& diff = content->diff();
    const auto location = VisualDiff::Location::revision;
    // A renamed or copied file that was also edited has chunks and goes on to the normal pages.
    if (const bool moved = file.changeType() == ChangedFile::ChangeType::renamed ||
                           file.changeType() == ChangedFile::ChangeType::copied;
        moved && (!diff || diff->chunks.empty())) {
        showUnchangedMove(file);
        return;
    }
    if (!diff) {
        // With no diff the text view is still shown, given a null diff, and gets no context menu.
        showTextDiff(file, nullptr, content->entireFile(), location, true);
        return;
    }
    switch (diff->type) {
    case Diff::FileType::text:
        // Git reports all of these as text, so the special cases are tested before the plain one:
        // an SVG is shown as an image, a submodule as its page and an LFS pointer as the object it
        // names.
        if (isSvgImageDiff(*content)) {
            startBinaryLoad(content);
        } else if (file.isSubmodule()) {
            startSubmoduleLoad(content);
        } else if (const auto pointers = isLfsPointerDiff(*diff) ? LfsPointerDiff::fromDiff(*diff) : std::nullopt) {
            const bool isImage = isImagePath(file.path());
            // Both pointers were read from the diff itself, so this page needs no load job. A diff
            // that looks like a pointer but cannot be read as one falls through to the text cases.
            showBinaryDiff(file, std::make_shared<LfsDiffContent>(file, pointers->first, pointers->second, isImage),
                           isImage ? FileViewHeaderMode::image : FileViewHeaderMode::none, true, content->gitModule());
        } else if (!rendersLargeDiff(file, loadLargeDiff) && isDiffTooLarge(*diff)) {
            // rendersLargeDiff is called before the size test on purpose: it also forgets a choice
            // made for another file, which has to happen for small diffs too.
            showLargeDiffPlaceholder(result, file);
        } else {
            auto* view = showTextDiff(file, diff, content->entireFile(), location, true);
            // The menu is built on request, and the receiver fills the pointer the view passes.
            // Without a repository controller it stays empty.
            connect(view, &TextDiffView::contextMenuRequested, this,
                    [this, file, commits = content->sideCommits()](CodeTextView* codeView,
                                                                    std::unique_ptr<QMenu>* menu) {
                        *menu = std::make_unique<QMenu>();
                        if (repositoryController_)
                            appendTextDiffItems(**menu, codeView, file, commits);
                    });
        }
        break;
    case Diff::FileType::binary:
        startBinaryLoad(content);
        break;
    case Diff::FileType::submodule:
        if (showsSubmodulePage(file, *diff))
            startSubmoduleLoad(content);
        else
            showTextDiff(file, diff, content->entireFile(), location, true);
        break;
    }
}

bool FileDiffView::showsSubmodulePage(const ChangedFile& file, const Diff& diff)
{
    return file.isSubmodule() || diff.type == Diff::FileType::submodule;
}

// The path alone decides: an image loads its data to be drawn and compared, any other file only
// the information about its binary. SVG diffs of type text come here as well.
void FileDiffView::startBinaryLoad(const std::shared_ptr<const ParsedDiffContent>& content)
{
    const ChangedFile& file = content->changedFile();
    const GitModulePtr gitModule = content->gitModule();
    if (isImagePath(file.path())) {
        startLoadJob(
            QStringLiteral("Loading binary data for "), file,
            loadingDetails(content, &BinaryDiffLoader::loadBinaryDiffContent),
            [this, gitModule](const DiffContentPtr& loaded) {
                showBinaryDiff(loaded->changedFile(), loaded, FileViewHeaderMode::image, true, gitModule);
            });
        return;
    }
    startLoadJob(
        QStringLiteral("Loading binary info for "), file,
        loadingDetails(content, &BinaryDiffLoader::loadUnknownBinaryDiffContent),
        [this, gitModule = controllerGitModule()](const DiffContentPtr& loaded) {
            showBinaryDiff(loaded->changedFile(), loaded, FileViewHeaderMode::none, false, gitModule);
        });
}

// The local changes page has its own scroller in either layout, the revision page only when the
// pane is not inline.
void FileDiffView::startSubmoduleLoad(const std::shared_ptr<const ParsedDiffContent>& content,
                                      SubmoduleDiffView::Mode mode)
{
    startLoadJob(
        QStringLiteral("Loading submodule "), content->changedFile(),
        loadingDetails(content, &SubmoduleDiffLoader::loadSubmoduleDiffContent),
        [this, mode](const DiffContentPtr& loaded) {
            showSubmoduleDiff(loaded, mode, mode == SubmoduleDiffView::Mode::localChanges || !inlineMode_,
                              FileViewHeaderMode::none);
        });
}

// Runs load through the repository's job queue and hands its value to show in the application's
// thread, or its error to showErrorView. Without a queue nothing is started and the page stays as
// it is.
void FileDiffView::startLoadJob(const QString& name, const ChangedFile& changedFile, Loader load,
                                std::function<void(const DiffContentPtr&)> show)
{
    const std::shared_ptr<krel::JobQueue> queue = repositoryController_ ? repositoryController_->document()->jobQueue() : nullptr;
    if (!queue)
        return;
    auto job = std::make_shared<Job>(
        name + changedFile.path(), 0,
        [pane = QPointer(this), load = std::move(load), show = std::move(show),
         path = changedFile.path()](const std::shared_ptr<JobMonitor>& monitor) {
            Result result = load(*monitor);
            // Saves the post for a cancelled load. The same test is repeated after the post, since
            // the cancel can also come while the result waits in the event queue.
            if (monitor->isCanceled())
                return;
            // Widgets may only be touched in the application's thread, so the result is queued to
            // the application object. The show callbacks hold a bare pointer to the pane, and so
            // must not run before the check of the pane below.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [pane, monitor, result = std::move(result), show, path] {
                    // A newer request replaced this one, or the pane is gone.
                    if (!pane || monitor->isCanceled() || !pane->activeRefreshJob_ ||
                        pane->activeRefreshJob_->monitor() != monitor)
                        return;
                    // Cleared before the page is shown, so that a job started from there would not
                    // be cleared with it.
                    pane->activeRefreshJob_.reset();
                    if (result.ok())
                        show(result.value());
                    else
                        pane->showErrorView(path, result.error());
                },
                Qt::QueuedConnection);
        });
    // The job is recorded before it is scheduled, as the posted result is compared with this
    // record.
    activeRefreshJob_ = job;
    queue->schedule(job);
}

// Shows the text page and returns its view, so that the caller can attach its own context menu.
// With reportsHeight the height of the text is reported, or the default while the view knows none.
TextDiffView* FileDiffView::showTextDiff(const ChangedFile& changedFile, const DiffPtr& diff, bool entireFile,
                                         VisualDiff::Location location, bool reportsHeight)
{
    // A text view keeps the layout preference of the place it was made for.
    if (auto* current = qobject_cast<TextDiffView*>(subView_); current && current->target() != target_)
        dropSubView();
    auto* view = switchSubView<TextDiffView>([this] { return new TextDiffView(target_, !inlineMode_); });
    showHeader(changedFile, FileViewHeaderMode::text);
    view->child()->setPositionCache(positionCache_);
    if (reportsHeight)
        connect(view, &TextDiffView::heightChanged, this, [this, view, path = changedFile.path()] {
            if (view->child())
                reportHeight(path, view->child()->contentHeight().value_or(defaultHeight));
        });
    view->child()->update(diff, tabWidth_, entireFile, location);
    // The new text wants its height even when the view keeps its size.
    if (reportsHeight)
        reportHeight(changedFile.path(), view->child()->contentHeight().value_or(defaultHeight));
    return view;
}

BinaryDiffView* FileDiffView::showBinaryDiff(const ChangedFile& changedFile, const DiffContentPtr& content,
                                             std::optional<FileViewHeaderMode> mode, bool pixelHighlightHook,
                                             const GitModulePtr& gitModule, bool showTitle)
{
    auto* view = switchSubView<BinaryDiffView>([] { return new BinaryDiffView; });
    if (mode)
        showHeader(changedFile, *mode);
    else
        setHeaderHeight(0);
    // Connected before showDiff, so that an image change announced during that call already
    // reaches the header's button.
    if (pixelHighlightHook)
        connect(view, &BinaryDiffView::diffImageChanged, this,
                [this](bool exists) { header_->setHighlightPixelsToggleButtonEnabled(exists); });
    view->showDiff(gitModule, content, showTitle);
    reportDefaultHeight(view, changedFile.path());
    return view;
}

SubmoduleDiffView* FileDiffView::showSubmoduleDiff(const DiffContentPtr& content, SubmoduleDiffView::Mode mode,
                                                   bool hasVerticalScroller, std::optional<FileViewHeaderMode> header)
{
    // Content of another kind changes nothing and gives null.
    const auto submodule = std::dynamic_pointer_cast<const SubmoduleCommitsDiffContent>(content);
    if (!submodule)
        return nullptr;
    // The scroller is fixed when the view is made, so a view with the other setting cannot be
    // reused.
    if (auto* current = qobject_cast<SubmoduleDiffView*>(subView_);
        current && current->hasVerticalScroller() != hasVerticalScroller)
        dropSubView();
    auto* view = switchSubView<SubmoduleDiffView>(
        [hasVerticalScroller] { return new SubmoduleDiffView(hasVerticalScroller); });
    if (header)
        showHeader(content->changedFile(), *header);
    else
        setHeaderHeight(0);
    view->setRepositoryController(repositoryController_);
    view->show(submodule, mode);
    // Only the revision page reports the height it prefers; the local changes page reports the
    // default.
    const bool preferred = mode == SubmoduleDiffView::Mode::revision;
    const auto report = [this, view, preferred, path = content->changedFile().path()] {
        reportHeight(path, preferred ? view->preferredHeight() : defaultHeight);
    };
    connect(view, &SubmoduleDiffView::heightChanged, this, report);
    report();
    return view;
}

// Gives back a placeholder with no title, subtitle, button or busy state, hidden header included.
// Callers set only what they need and can rely on nothing being left from the last message.
FallbackView* FileDiffView::showPlaceholder()
{
    auto* view = switchSubView<FallbackView>([] { return new FallbackView; });
    setHeaderHeight(0);
    view->setTitle(std::nullopt);
    view->setSubtitle(std::nullopt);
    view->setButtonTitle(std::nullopt);
    view->setBusy(false);
    // The view is reused: only the button's latest meaning may stay.
    disconnect(view, &FallbackView::buttonClicked, nullptr, nullptr);
    return view;
}

void FileDiffView::showUnchangedMove(const ChangedFile& changedFile)
{
    // Empty panes would read as a file that lost its content: the move is said in words, below
    // the header that names both paths.
    FallbackView* view = showPlaceholder();
    view->setTitle(changedFile.changeType() == ChangedFile::ChangeType::copied ? QStringLiteral("File copied without changes")
                                                                              : QStringLiteral("File renamed without changes"));
    if (changedFile.oldPath())
        view->setSubtitle(*changedFile.oldPath() + QStringLiteral(" → ") + changedFile.path());
    reportDefaultHeight(view, changedFile.path());
}

void FileDiffView::showLargeDiffPlaceholder(const Result& result, const ChangedFile& changedFile)
{
    FallbackView* view = showPlaceholder();
    view->setTitle(QStringLiteral("Large diffs are not rendered by default"));
    view->setButtonTitle(QStringLiteral("Load Diff"));
    // The result is captured by the button, so the click shows this very diff again without a new
    // load. The path is noted first, which lets later reloads of the same file render it too.
    connect(view, &FallbackView::buttonClicked, this, [this, result, path = changedFile.path()] {
        largeDiffChosenFor_ = path;
        showDiff(result, true);
    });
    reportDefaultHeight(view, changedFile.path());
}

// The choice holds for one path at a time. After "Load Diff" on a.cpp a reload of a.cpp renders at
// once; showing the text of b.cpp forgets it, and a.cpp then asks again.
bool FileDiffView::rendersLargeDiff(const ChangedFile& changedFile, bool asked)
{
    if (largeDiffChosenFor_ != changedFile.path())
        largeDiffChosenFor_.reset();
    return asked || largeDiffChosenFor_.has_value();
}

void FileDiffView::showTooLargeUntracked(const ResultError& error)
{
    FallbackView* view = showPlaceholder();
    view->setTitle("Changes are too large (" + ByteCountText::adaptive(error.fileSize) + ")");
    view->setButtonTitle(QStringLiteral("Load Diff"));
    // The pane has no content to show here, only an error with a size, so it passes the wish on as
    // a signal.
    connect(view, &FallbackView::buttonClicked, this, &FileDiffView::showLargeUntrackedChangesRequested);
}

// The path is empty when the error came in place of a result, as no file is known then, and no
// height is reported. A failed load job passes the path of its file. A cancelled load is no error
// to the user and leaves the page alone.
void FileDiffView::showErrorView(const QString& path, const ResultError& error)
{
    if (error.kind == ResultError::Kind::canceled)
        return;
    logError(error.description());
    FallbackView* view = showPlaceholder();
    view->setTitle(QStringLiteral("Error"));
    view->setSubtitle(error.description());
    // A submodule whose commit or folder is missing: the update the text asks for, a click away.
    if (!error.paths.isEmpty() && repositoryController_) {
        view->setButtonTitle(QStringLiteral("Update Submodule"));
        // A commit's diff is not loaded again by the refresh that follows: the page reloads itself.
        connect(view, &FallbackView::buttonClicked, this, [this, paths = error.paths] {
            // Looked up again at the click, since the controller or its data may have changed
            // while the error was on show.
            const auto data = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
            if (data && data->submodules)
                UpdateSubmodule::executeThen(CommandSupport::hostOf(repositoryController_), data->submodules->submodulesWithPaths(paths),
                                                      [pane = QPointer(this)] {
                                                          if (pane)
                                                              pane->reload();
                                                      });
        });
    }
    if (!path.isEmpty())
        reportDefaultHeight(view, path);
}

// Fills the menu for the text view that was clicked; a view that is no DiffTextView adds nothing.
void FileDiffView::appendTextDiffItems(QMenu& menu, CodeTextView* view, const ChangedFile& file,
                                       const DiffSideCommits& commits) const
{
    auto* diffView = qobject_cast<DiffTextView*>(view);
    if (!diffView)
        return;
    std::optional<FileHistoryMode::Hunk> hunk;
    if (const auto lines = diffView->selectedFileLines()) {
        // Deleted lines are followed in the file as it was before the change.
        const bool old = lines->side == LineNumbersMap::FileLines::Side::old;
        hunk = FileHistoryMode::Hunk{old ? file.oldPath().value_or(file.path()) : file.path(), int(lines->first),
                                     int(lines->last), old ? commits.oldSide : commits.newSide};
    }
    const auto under = CodeTextMenu::characterUnderMouse(*diffView);
    CodeTextMenu::appendCommonItems(menu, view, {repositoryController_, file.path(), commits.newSide},
                                    under ? diffView->newFileLineAt(*under) : std::nullopt, hunk);
    menu.addAction(krel::makeMenuItem(QStringLiteral("Copy as Patch"), true, {},
                                      [view = QPointer(diffView)] {
                                          // The text view may be replaced before the action runs,
                                          // so it is held weakly and checked.
                                          if (view)
                                              copySelectionAsPatch(*view);
                                      },
                                      &menu));
    menu.addSeparator();
}

// Turns the selection into line indexes of the whole diff and copies those lines as a patch. A
// commit text view supplies the indexes itself; for other views they are worked out from the
// selected characters. An empty selection there leaves lines unset, and nothing is copied.
void FileDiffView::copySelectionAsPatch(const DiffTextView& view)
{
    const auto& patch = view.visualPatch();
    if (!patch || !patch->visualDiff.node)
        return;
    std::optional<std::vector<qint64>> lines;
    if (const auto* commitView = qobject_cast<const CommitDiffTextView*>(&view)) {
        lines = commitView->selectedLineIndexes();
    } else if (const auto [start, end] = view.selectedRange(); start < end) {
        lines = patch->visualDiff.lineIndexes(IndexRange{start, end});
    }
    if (lines)
        krel::CopyAsPatch::execute(*patch->visualDiff.node, *lines);
}

} // namespace krel
