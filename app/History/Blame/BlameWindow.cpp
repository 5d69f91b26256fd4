/*
 * Runs a window that blames one file at a chosen revision, with rows of commits beside the diff.
 * One job finds the newest change and then walks the history; each blame is a job of its own,
 * whose results are posted back to the window. refreshBlame starts a run and makes it the active
 * one, showDiff puts up its text, and applyBlame adds chunks and rebuilds the rows until the blame
 * is complete. Choosing a revision, following a link and going back or forward all lead to
 * refreshBlame. Only completed blames enter the navigation.
 */
#include "History/Blame/BlameWindow.h"

#include "Appearance/FileTypeIconService.h"
#include "Commands/CommandSupport.h"
#include "Commands/Files/SaveFile.h"
#include "Commands/MenuCommand.h"
#include "Commands/Revision/ShowRevisionInSeparateWindow.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/Layouts/SplitTextDiffView.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Commands/Log/FileHistory.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Text/DateText.h"
#include "History/Blame/BlameLoader.h"
#include "History/Blame/BlameTableView.h"
#include "History/Common/HistoryTexts.h"
#include "History/Common/RevisionTimelineView.h"
#include "History/Common/WindowSupport.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Views/FallbackView.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

// One blame job: the diff it showed and the lines its blame has named so far.
struct BlameWindow::BlameRun {
    // selectRevision compares these with a new request, so the same blame is not started twice.
    BlameArgs args;
    RevisionPtr revision; // the blamed revision, read before its diff
    // Kept for its monitor, through which the window cancels the run.
    std::shared_ptr<Job> job;
    // Null until showDiff; applyBlame builds rows only while the diff view still shows this very
    // diff.
    DiffPtr diff;
    // Gathers every batch, including those that did not lead to a rebuild.
    BlameLines lines;
    // Since the rows were last rebuilt while git was still blaming, and how long until the next
    // rebuild: each rebuild lays out and paints the whole table again, so the waits double.
    QElapsedTimer sinceRows;
    // In milliseconds; applyBlame doubles it up to 1600.
    qint64 rowsInterval = 200;
};

BlameWindow::BlameWindow(RepositoryController* repositoryController, const BlameWindowInput& input, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , repositoryController_(repositoryController)
    , gitModule_(input.gitModule)
    , changedFile_(input.file)
    , sha_(input.sha)
    , targetReference_(input.targetReference)
    , jobQueue_(JobQueue::create())
    , refreshBlameAction_(0.1, [this](const BlameArgs& args) { refreshBlame(args); })
    , fileIcon_(new QLabel(this))
    , pathLabel_(new FilepathLabel(this))
    , busyIndicator_(new BusyIndicator(this))
    , revisionsPopUp_(new QComboBox(this))
    , backButton_(new QToolButton(this))
    , forwardButton_(new QToolButton(this))
    , timeline_(new RevisionTimelineView(this))
    , body_(new QStackedWidget(this))
    , table_(new BlameTableView(this))
    , diffView_(new SplitTextDiffView(true, this))
    , fallbackView_(new FallbackView(this))
{
    setWindowTitle(QFileInfo(changedFile_.path()).fileName() + " - Blame");
    backButton_->setArrowType(Qt::LeftArrow);
    forwardButton_->setArrowType(Qt::RightArrow);
    backButton_->setToolTip(tr("Back"));
    forwardButton_->setToolTip(tr("Forward"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 6, 8, 0);
    header->addWidget(backButton_);
    header->addWidget(forwardButton_);
    header->addWidget(fileIcon_);
    header->addWidget(pathLabel_, 1);
    header->addWidget(busyIndicator_);
    header->addWidget(revisionsPopUp_, 2);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(table_);
    split->addWidget(diffView_);
    split->setStretchFactor(1, 1);
    split->setSizes({360, 700});
    // Must stay the first page: hideFallback selects it by index 0.
    body_->addWidget(split);
    body_->addWidget(fallbackView_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(header);
    layout->addWidget(timeline_);
    layout->addWidget(body_, 1);

    showFilePath(fileIcon_, pathLabel_, changedFile_.path());
    busyIndicator_->hide();
    // A wrapped line would take several line heights, while the rows beside it count one for each
    // line.
    diffView_->textView()->setWordWrap(false);
    revisionsPopUp_->setEnabled(false);
    revisionsPopUp_->setAccessibleName(tr("Revision"));
    revisionsPopUp_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    revisionsPopUp_->setMinimumContentsLength(30);
    // A menu-like list takes the tab after the id for a shortcut's and pushes the message and date
    // off its right edge.
    revisionsPopUp_->setItemDelegate(new QStyledItemDelegate(revisionsPopUp_));
    updateUndoButtons();

    connect(backButton_, &QToolButton::clicked, this, [this] { go(false); });
    connect(forwardButton_, &QToolButton::clicked, this, [this] { go(true); });
    // This signal comes only from the user's choice. Code that sets the current index has to start
    // the blame itself, as followLink and selectRevision do.
    connect(revisionsPopUp_, qOverload<int>(&QComboBox::activated), this, &BlameWindow::revisionChosen);
    connect(table_, &BlameTableView::linkClicked, this, &BlameWindow::followLink);
    connect(table_, &BlameTableView::openClicked, this, &BlameWindow::openInSeparateWindow);
    connect(table_, &BlameTableView::rowDoubleClicked, this, [this](int row) {
        if (const BlameItem* item = table_->itemAt(row); item && item->revision)
            showInRepository(item->revision->sha());
    });
    connect(table_, &BlameTableView::contextMenuRequested, this, [this](int row, const QPoint& position) {
        // Rows without a revision yield an empty menu, which is not opened. The menu lives here
        // until exec returns.
        const std::unique_ptr<QMenu> menu = makeRowMenu(row);
        if (menu && !menu->isEmpty())
            menu->exec(position);
    });
    // The table and the text scroll together; neither echoes the other's move back.
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (textScrolling_)
            return;
        tableScrolling_ = true;
        diffView_->textView()->verticalScrollBar()->setValue(value);
        tableScrolling_ = false;
    });
    connect(diffView_->textView()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (tableScrolling_)
            return;
        textScrolling_ = true;
        table_->verticalScrollBar()->setValue(value);
        textScrolling_ = false;
    });
    table_->followViewportHeight(diffView_->textView()->viewport());
    setUpWindow(this, frameAutosaveName, {1100, 720});
    // Queued, so the history load starts from the event loop after the constructor has returned.
    QMetaObject::invokeMethod(this, &BlameWindow::loadHistory, Qt::QueuedConnection);
}

// The job may outlast the window, since its deliveries hold only a guarded pointer to it.
BlameWindow::~BlameWindow()
{
    // A long history's blame ends with the window.
    if (activeRun_)
        activeRun_->job->monitor()->cancel();
}

// Asks whether the indicator was hidden explicitly; asking for its visibility would also give no
// while the window itself is not shown.
bool BlameWindow::isBusy() const { return !busyIndicator_->isHidden(); }

void BlameWindow::setBusy(bool busy)
{
    busyIndicator_->setRunning(busy);
}

bool BlameWindow::isShowingError() const { return body_->currentWidget() == fallbackView_; }

// Loads in two stages within one job: the newest change is found and its blame started, then the
// full history fills the list of revisions. An error in either stage ends the job and is shown in
// place of the diff.
void BlameWindow::loadHistory()
{
    if (!repositoryController_ || !repositoryController_->document()->repositoryData() || !gitModule_)
        return;
    setBusy(true);
    const auto submodules = repositoryController_->document()->repositoryData()->submodules;
    const std::optional<Sha> start =
        targetReference_ ? std::optional<Sha>(targetReference_->sha()) : std::nullopt;
    // The job gets copies of what it needs and a guarded pointer; the window's members are touched
    // only by the functions posted back to it.
    QPointer<BlameWindow> self(this);
    auto job = std::make_shared<Job>(
        "Load history for '" + changedFile_.path() + "'", 0,
        [self, module = gitModule_, path = changedFile_.path(), sha = sha_, start,
         submodules](const std::shared_ptr<JobMonitor>&) {
            const auto newest = git::log::newestChange(*module, path, sha);
            if (!newest.ok()) {
                postToWindow<BlameWindow>(self, [error = newest.error()](BlameWindow& window) { window.showError(error); });
                return;
            }
            // Walking a long history takes seconds: the newest revision is blamed meanwhile.
            postToWindow<BlameWindow>(self, [found = newest.value()](BlameWindow& window) {
                window.refreshBlame(window.newestArgs(found));
            });
            auto history = git::log::fileHistory(
                *module, submodules ? submodules->items : std::vector<Submodule>(), path, start);
            if (!history.ok()) {
                postToWindow<BlameWindow>(self, [error = history.error()](BlameWindow& window) { window.showError(error); });
                return;
            }
            // Mutable, so that the list can be moved out of the lambda into the window instead of
            // being copied.
            postToWindow<BlameWindow>(self, [list = std::move(history.value()), found = newest.value()](BlameWindow& window) mutable {
                window.historyLoaded(std::move(list), found);
            });
        });
    jobQueue_->schedule(job);
}

void BlameWindow::historyLoaded(std::vector<RevisionWithFiles> history, const Sha& newest)
{
    revisionsPopUp_->setEnabled(true);
    revisionsPopUp_->clear();
    // Returns before selectRevision, which needs at least one entry.
    if (history.empty()) {
        showFallback(QStringLiteral("Not found"));
        return;
    }
    // The list box is filled in this same order, so an index in it is also an index into
    // revisions_.
    revisions_ = std::move(history);
    timeline_->setRevisions(revisions_);
    timeline_->update();
    for (const RevisionWithFiles& entry : revisions_) {
        const RevisionHeader& header = entry.revision()->header();
        revisionsPopUp_->addItem(blameShortId(entry.revision()->sha()) + u'\t' + subjectOf(header.message) + " (" +
                                 mediumDate(header.authorDate.toLocalTime().date()) + ")");
    }
    selectRevision(newest, changedFile_);
}

int BlameWindow::indexOf(const Sha& sha) const
{
    for (size_t i = 0; i < revisions_.size(); ++i)
        if (revisions_[i].revision()->sha() == sha)
            return int(i);
    return -1;
}

// None for an index outside the history or an entry that lists no changed file; otherwise the
// entry's first file is the one blamed.
std::optional<BlameArgs> BlameWindow::argsAt(int index) const
{
    if (index < 0 || size_t(index) >= revisions_.size() || revisions_[size_t(index)].changedFiles().empty())
        return std::nullopt;
    const RevisionWithFiles& entry = revisions_[size_t(index)];
    return BlameArgs{entry.revision()->sha(), entry.changedFiles().front()};
}

// Moves the list box to the revision and blames it unless the active run already covers it. The
// given file is used only when the history entry names none itself.
void BlameWindow::selectRevision(const Sha& sha, const ChangedFile& file)
{
    // A revision the history does not hold falls back to entry 0, so revisions_ must not be empty
    // here.
    const int index = std::max(0, indexOf(sha));
    revisionsPopUp_->setCurrentIndex(index);
    // The entry's own record knows the name the file had before a rename in that revision.
    const BlameArgs args = argsAt(index).value_or(BlameArgs{revisions_[size_t(index)].revision()->sha(), file});
    // A choice still waiting there would otherwise start later and replace this one.
    refreshBlameAction_.cancel();
    // The newest revision's blame started before its history arrived.
    if (activeRun_ && activeRun_->args.sha == args.sha && activeRun_->args.parentPath() == args.parentPath() &&
        activeRun_->args.file.path() == args.file.path())
        return;
    refreshBlame(args);
}

BlameArgs BlameWindow::newestArgs(const Sha& newest) const
{
    // The name before a rename is known of the revision the window was opened at only.
    if (newest == sha_)
        return BlameArgs{newest, changedFile_};
    // With no old name given, parentPath() returns this same path.
    return BlameArgs{newest, ChangedFile(std::nullopt, changedFile_.path(), ChangedFile::Status::modified,
                                         ChangedFile::Status::none, false)};
}

// Goes through the scheduled action, not straight to refreshBlame, so that selectRevision can
// still cancel the choice before its job starts.
void BlameWindow::revisionChosen(int index)
{
    if (const auto args = argsAt(index))
        refreshBlameAction_.schedule(*args);
}

// Replaces the active run with a new one. The window stays busy until applyBlame sees the complete
// blame or a fallback message is shown, so every way a run can end has to reach one of the two.
void BlameWindow::refreshBlame(const BlameArgs& args)
{
    ++blameCount_;
    setBusy(true);
    showFilePath(fileIcon_, pathLabel_, args.file.path());
    timeline_->activeRevisionSha = args.sha;
    timeline_->update();
    // Read here and passed along by value, so the job does not touch the window for it.
    const int tabWidth = gitModule_ ? int(gitModule_->settings().values().tabWidth) : 4;
    // The earlier run is cancelled while activeRun_ still leads to it; the assignment below lets
    // go of it.
    if (activeRun_)
        activeRun_->job->monitor()->cancel();
    // The timer starts out invalid, so the wait between rebuilds does not hold back the first
    // rows.
    auto run = std::make_shared<BlameRun>(BlameRun{args, nullptr, nullptr, nullptr, {}, {}, 200});
    activeRun_ = run;
    QPointer<BlameWindow> self(this);
    // Weak, because the run owns its job and the job owns this lambda: a strong pointer would
    // close a circle that keeps all of them alive.
    std::weak_ptr<BlameRun> weakRun = run;
    run->job = std::make_shared<Job>(
        "Load blame for '" + args.sha.hexString() + "'", 0,
        [self, weakRun, module = gitModule_, args, tabWidth](const std::shared_ptr<JobMonitor>& monitor) {
            // Each delivery finds its run, which the window forgets once a later one replaced it
            // and was applied.
            const auto deliver = [self, weakRun](std::function<void(BlameWindow&, const std::shared_ptr<BlameRun>&)> work) {
                postToWindow<BlameWindow>(self, [weakRun, work = std::move(work)](BlameWindow& window) {
                    // Locked only when the delivery runs. activeRun_ is the run's lasting owner,
                    // so work for a run that was replaced meanwhile finds nothing and is dropped.
                    if (auto run = weakRun.lock())
                        work(window, run);
                });
            };
            // Loaded and posted ahead of the diff, because rows for added lines name this
            // revision.
            const auto revision = git::log::loadRevisions({args.sha}, *module);
            if (!revision.ok() || revision.value().empty()) {
                // A successful answer without any revision is reported as not found.
                const ResultError error = revision.ok() ? ResultError(ResultError::Kind::notFound) : revision.error();
                deliver([error](BlameWindow& window, const auto&) { window.showError(error); });
                return;
            }
            deliver([shown = revision.value().front()](BlameWindow&, const std::shared_ptr<BlameRun>& run) {
                run->revision = shown;
            });
            // These functions may capture by reference because they are called while the job is
            // still inside this call. What they post runs later, so it takes its data by value.
            BlameLoader::run(
                module, args, monitor,
                {.failed = [&](const ResultError& error) {
                     deliver([error](BlameWindow& window, const auto&) { window.showError(error); });
                 },
                 .notText = [&] {
                     deliver([](BlameWindow& window, const auto&) {
                         window.showFallback(QStringLiteral("Blame can only be used for text files"));
                     });
                 },
                 .diff = [&](const DiffPtr& diff) {
                     deliver([diff, tabWidth](BlameWindow& window, const std::shared_ptr<BlameRun>& run) {
                         // The view must have the diff before showDiff runs, since applyBlame
                         // compares the run's diff with the one on screen.
                         window.diffView_->update(diff, tabWidth, true, VisualDiff::Location::revision);
                         window.showDiff(run, diff);
                     });
                 },
                 .chunks = [&](std::vector<BlameChunk> chunks) {
                     deliver([chunks = std::move(chunks)](BlameWindow& window, const std::shared_ptr<BlameRun>& run) {
                         window.applyBlame(run, chunks, false);
                     });
                 },
                 .finished = [&] {
                     deliver([](BlameWindow& window, const std::shared_ptr<BlameRun>& run) {
                         // The end brings no chunks of its own; the flag alone makes lines still
                         // unnamed unknown and forces the last rebuild.
                         window.applyBlame(run, {}, true);
                     });
                 }});
        });
    jobQueue_->schedule(run->job);
}

void BlameWindow::showDiff(const std::shared_ptr<BlameRun>& run, const DiffPtr& diff)
{
    run->diff = diff;
    // A later text diff takes the place of an earlier error.
    hideFallback();
    // Clears the rows of the revision shown before, so they never stand beside the new text.
    table_->setItems({}, diffView_->textView()->lineHeight());
    // An empty batch is exempt from the wait, so rows appear at once, with the parent's lines
    // pending.
    applyBlame(run, {}, false);
}

// Called with a batch while git blames, with an empty one when the diff appears and once more at
// the end. Unfinished calls only refresh the rows; the final one also records the revision in the
// navigation and ends the busy state.
void BlameWindow::applyBlame(const std::shared_ptr<BlameRun>& run, const std::vector<BlameChunk>& chunks, bool complete)
{
    // Stored before any early return, so a batch that comes too soon for a rebuild is included in
    // the next one.
    run->lines.add(chunks);
    if (complete)
        run->lines.finish();
    // While git blames, the rows follow now and then, not with every batch.
    if (!complete && !chunks.empty() && run->sinceRows.isValid() && run->sinceRows.elapsed() < run->rowsInterval)
        return;
    const auto& patch = diffView_->textView()->visualPatch();
    // Rows are only built against the very diff on screen.
    if (!patch || !run->diff || patch->visualDiff.node != run->diff)
        return;
    // Added lines would be known rows without a revision, and merging them reads its sha.
    if (!run->revision)
        return;
    std::vector<BlameItem> items = makeBlameItems(run->lines, patch->visualDiff, run->revision);
    if (!complete) {
        table_->setItems(std::move(items), diffView_->textView()->lineHeight());
        // The first rebuild only starts the timer. Later ones double the wait, from 200 to 400,
        // 800 and 1600, where it stays.
        if (run->sinceRows.isValid())
            run->rowsInterval = std::min<qint64>(run->rowsInterval * 2, 1600);
        run->sinceRows.start();
        // Replacing the rows can move the table's scroll position, so it is taken from the text
        // again.
        table_->verticalScrollBar()->setValue(diffView_->textView()->verticalScrollBar()->value());
        return;
    }
    // Only a complete blame is recorded; a failed or cancelled one leaves the navigation as it
    // was. After going back the cursor is already on this revision, so the push changes nothing
    // and the forward entries survive.
    navigation_.push(run->args);
    updateUndoButtons();
    setBusy(false);
    // A file without lines has nothing to blame and gets the message instead of a table.
    if (items.empty()) {
        table_->setItems({}, diffView_->textView()->lineHeight());
        showFallback(QStringLiteral("Not found"));
        return;
    }
    table_->setItems(std::move(items), diffView_->textView()->lineHeight());
    table_->verticalScrollBar()->setValue(diffView_->textView()->verticalScrollBar()->value());
}

void BlameWindow::go(bool forward)
{
    // The cursor moves now, before the blame has loaded.
    const BlameArgs* args = forward ? navigation_.goForward() : navigation_.goBack();
    if (!args)
        return;
    // A copy, because the pointer leads into the navigation's vector, which a later push may
    // reallocate.
    const BlameArgs target = *args;
    selectRevision(target.sha, target.file);
    updateUndoButtons();
}

// Has to follow each move or push in navigation_, as the buttons do not watch it themselves.
void BlameWindow::updateUndoButtons()
{
    backButton_->setEnabled(navigation_.canGoBack());
    forwardButton_->setEnabled(navigation_.canGoForward());
}

void BlameWindow::showError(const ResultError& error)
{
    // For an error of unknown kind git's own output is shown in place of the general description.
    showFallback(error.kind == ResultError::Kind::gitUnknownError ? error.stderrText : error.description());
}

// Also ends the busy state, which makes this the common end for failed loads and for files that
// are not text.
void BlameWindow::showFallback(const QString& message)
{
    setBusy(false);
    fallbackView_->setTitle(QStringLiteral("Error"));
    fallbackView_->setSubtitle(message);
    body_->setCurrentWidget(fallbackView_);
}

void BlameWindow::hideFallback() { body_->setCurrentIndex(0); }

void BlameWindow::followLink(int row)
{
    const BlameItem* item = table_->itemAt(row);
    if (!item || !item->revision)
        return;
    const int index = indexOf(item->revision->sha());
    // Before the history has arrived, or for a commit it does not hold, the link does nothing.
    if (index < 0)
        return;
    // Setting the index does not emit activated, hence the call that follows.
    revisionsPopUp_->setCurrentIndex(index);
    revisionChosen(index);
}

void BlameWindow::openInSeparateWindow(int row)
{
    const BlameItem* item = table_->itemAt(row);
    if (!item || !item->revision || !repositoryController_)
        return;
    ShowRevisionInSeparateWindow::execute(CommandSupport::hostOf(repositoryController_),
                                          std::make_shared<RevisionDiffTarget::Revision>(item->revision->sha()),
                                          changedFile_.path());
}

void BlameWindow::showInRepository(const Sha& sha)
{
    if (!repositoryController_)
        return;
    revealInRepository(repositoryController_, sha, changedFile_.path());
}

// Never returns null: a row without a revision, or a window without a repository controller, gets
// a menu with no entries.
std::unique_ptr<QMenu> BlameWindow::makeRowMenu(int row)
{
    auto menu = std::make_unique<QMenu>();
    const BlameItem* item = table_->itemAt(row);
    if (!repositoryController_ || !item || !item->revision)
        return menu;
    // Holds the revision itself, not the item: blame deliveries can replace the rows while the
    // menu is open, and the item pointer would then dangle.
    const RevisionPtr revision = item->revision;
    // The plain item's action checks this pointer before it uses the window, which may be gone by
    // then.
    QPointer<BlameWindow> self(this);
    QMenu* target = menu.get();
    const ChangedFile file = changedFile_;
    // Path and revision describe both command items below, since each acts on the same file at the
    // same revision.
    const QStringList arguments = describeArguments(file.path(), revision->sha().hexString());
    addCommandItem(target, tr("Open in Separate Window"), repositoryController_,
                   {"ShowRevisionInSeparateWindow", "execute", arguments},
                   [sha = revision->sha(), path = file.path()](RepositoryController* controller) {
                       ShowRevisionInSeparateWindow::execute(CommandSupport::hostOf(controller),
                                                             std::make_shared<RevisionDiffTarget::Revision>(sha), path);
                   });
    addPlainItem(target, tr("Reveal in Krel"), [self, revision] {
        if (self)
            self->showInRepository(revision->sha());
    });
    addMenuSeparator(target);
    addCommandItem(target, tr("Save as…"), repositoryController_, {"SaveFile", "execute", arguments},
                   [file, revision](RepositoryController* controller) {
                       SaveFile::execute(CommandSupport::hostOf(controller), file, revision->sha().hexString());
                   });
    addMenuSeparator(target);
    addCopyRevisionItems(target, revision);
    return menu;
}

} // namespace krel
