/*
 * Shows the history of a file, a folder or a range of lines, with a timeline and a diff of the
 * selected rows. A job streams revisions from git and posts them back in batches; each batch
 * extends the timeline and the list, and may trigger the one automatic selection. From then on the
 * selection drives the rest: it fills `selectedRevisions_`, from which the diff, the timeline
 * marks and the context menu are derived. Jobs work on copied values and reach the window only
 * through a guarded pointer, so closing it while they run is allowed for.
 */
#include "History/HistoryWindow.h"

#include "Appearance/Theme.h"
#include "Commands/CommandSupport.h"
#include "Commands/Revision/ShowRevisionInSeparateWindow.h"
#include "Diff/DiffDisplayEvents.h"
#include "Git/Commands/Log/FileHistory.h"
#include "Git/Commands/Log/LineHistory.h"
#include "Git/Commands/Revision/Files/FileDiff.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Patch/PatchParser.h"
#include "Avatars/AuthorAvatars.h"
#include "Git/Refs/Tag.h"
#include "History/HistoryDiffView.h"
#include "History/HistoryListModel.h"
#include "History/HistoryMenu.h"
#include "History/HistoryRowDelegate.h"
#include "History/Common/RevisionTimelineView.h"
#include "History/Common/WindowSupport.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Views/FallbackView.h"
#include "Widgets/Views/InputEventHandlerTreeView.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

// The one file record of a line history: its revisions list no files.
ChangedFile hunkFile(const QString& path)
{
    // There is no old path, so the lines are shown under the path the history was opened with,
    // also for revisions in which the file had another name.
    return ChangedFile(std::nullopt, path, ChangedFile::Status::modified, ChangedFile::Status::none, false);
}

// A line history names its lines: beside the file's own history it is another window.
QString titleOf(const FileHistoryMode& mode)
{
    const QString name = QFileInfo(std::visit([](const auto& value) { return value.path; }, mode.value)).fileName();
    const auto* hunk = std::get_if<FileHistoryMode::Hunk>(&mode.value);
    if (!hunk)
        return name;
    if (hunk->firstLine == hunk->lastLine)
        return QObject::tr("%1, Line %2").arg(name).arg(hunk->firstLine);
    return QObject::tr("%1, Lines %2-%3").arg(name).arg(hunk->firstLine).arg(hunk->lastLine);
}

} // namespace

HistoryWindow::HistoryWindow(RepositoryController* repositoryController, const FileHistoryWindowInput& input,
                             QWidget* parent)
    : QWidget(parent, Qt::Window)
    , repositoryController_(repositoryController)
    , gitModule_(input.gitModule)
    , mode_(input.mode)
    , revisionToSelect_(input.revisionToSelect)
    , targetReference_(input.targetReference)
    , jobQueue_(JobQueue::create())
    , fileIcon_(new QLabel(this))
    , pathLabel_(new FilepathLabel(this))
    , targetReferenceIcon_(new QLabel(this))
    , targetReferenceLabel_(new QLabel(this))
    , timeline_(new RevisionTimelineView(this))
    , model_(new HistoryListModel(this))
    , list_(new InputEventHandlerTreeView(this))
    , fallbackView_(new FallbackView(this))
    , diffView_(new HistoryDiffView(this))
    , loadingIndicator_(new BusyIndicator(this))
    , cancelLoadButton_(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(titleOf(mode_) + " - History");
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 6, 8, 0);
    header->addWidget(fileIcon_);
    header->addWidget(pathLabel_, 1);
    header->addWidget(targetReferenceIcon_);
    header->addWidget(targetReferenceLabel_);
    header->addWidget(loadingIndicator_);
    header->addWidget(cancelLoadButton_);

    // List and error view share one place; `showLoadError` switches to the second and relies on
    // this stack being the view's direct parent.
    auto* listSide = new QStackedWidget;
    listSide->addWidget(list_);
    listSide->addWidget(fallbackView_);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(listSide);
    split->addWidget(diffView_);
    split->setStretchFactor(1, 1);
    split->setSizes({320, 700});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(header);
    layout->addWidget(timeline_);
    layout->addWidget(split, 1);

    targetReferenceIcon_->hide();
    targetReferenceLabel_->hide();
    // git may search for seconds before the first commit: the window says so from its first frame.
    loadingIndicator_->setAccessibleName(tr("Loading history"));
    loadingIndicator_->startAnimation();
    cancelLoadButton_->setAutoDefault(false);
    // A canceled job posts nothing back, so the loading state has to be ended here. The job may
    // not exist yet, as it is created only once the event loop runs `loadHistory`.
    connect(cancelLoadButton_, &QPushButton::clicked, this, [this] {
        if (historyJob_)
            historyJob_->monitor()->cancel();
        loadingEnded();
    });
    diffView_->setRepositoryController(repositoryController_);

    auto* avatars = new AuthorAvatars(this);
    auto* delegate = new HistoryRowDelegate(*model_, *avatars, this);
    // The delegate's layouts are made for these heights: one line for folder rows, three lines
    // beside an avatar for the others. The height is set before the view gets the model and can
    // ask for it.
    model_->setRowHeight(isDirectoryMode() ? 18 : 60);
    list_->setModel(model_);
    list_->setItemDelegate(delegate);
    list_->setHeaderHidden(true);
    list_->setUniformRowHeights(true);
    list_->setMouseTracking(true);
    // Comparing two rows makes sense only in a file's history; line and folder histories allow one
    // row at a time.
    list_->setSelectionMode(std::holds_alternative<FileHistoryMode::File>(mode_.value)
                                ? QAbstractItemView::ExtendedSelection
                                : QAbstractItemView::SingleSelection);
    list_->setIndentation(isDirectoryMode() ? 8 : 0);
    list_->setRootIsDecorated(isDirectoryMode());
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Avatars can change after their rows were painted, so the list is drawn again. `qOverload`
    // picks the `update` without arguments.
    connect(avatars, &AuthorAvatars::changed, list_->viewport(), qOverload<>(&QWidget::update));
    connect(delegate, &HistoryRowDelegate::openClicked, this, &HistoryWindow::openInSeparateWindow);
    connect(list_, &InputEventHandlerTreeView::rowDoubleClicked, this, [this](const QModelIndex& index) {
        if (const HistoryItem* item = model_->item(index))
            revealInRepositoryWindow(item->sha(), item->changedFile ? std::optional(item->changedFile->path())
                                                                    : std::nullopt);
    });
    // Must come after `setModel`, which gives the view a new selection model; a connection to the
    // earlier one would report nothing.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &HistoryWindow::selectionChanged);
    // The point is in viewport coordinates, as `indexAt` expects and as the mapping to the screen
    // below must use. Below the last row `clicked` is null and the menu is for the selection. The
    // menu must live until `exec` returns.
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        HistoryItem* clicked = model_->item(list_->indexAt(point));
        const std::unique_ptr<QMenu> menu = HistoryMenu::make(*this, rowsForMenu(clicked));
        if (!menu->isEmpty())
            menu->exec(list_->viewport()->mapToGlobal(point));
    });
    // A changed diff option runs `showDiff` again for the current selection.
    connect(&DiffDisplayEvents::shared(), &DiffDisplayEvents::diffIgnoreWhitespacesChanged, this,
            &HistoryWindow::showDiff);
    connect(&DiffDisplayEvents::shared(), &DiffDisplayEvents::diffContextSizeChanged, this, &HistoryWindow::showDiff);
    setUpWindow(this, frameAutosaveName, {1000, 700});
    // Queued, so that loading starts from the event loop, after the constructor has returned.
    QMetaObject::invokeMethod(this, &HistoryWindow::loadHistory, Qt::QueuedConnection);
}

HistoryWindow::~HistoryWindow()
{
    // A long history's git run ends with the window.
    if (historyJob_)
        historyJob_->monitor()->cancel();
}

bool HistoryWindow::isDirectoryMode() const { return std::holds_alternative<FileHistoryMode::Directory>(mode_.value); }

bool HistoryWindow::isHunkMode() const { return std::holds_alternative<FileHistoryMode::Hunk>(mode_.value); }

QString HistoryWindow::modePath() const
{
    return std::visit([](const auto& mode) { return mode.path; }, mode_.value);
}

// Fills in the header, then schedules the job that reads the history. Without a tab, repository
// data or git module there is nothing to read, and the window only leaves its loading state.
void HistoryWindow::loadHistory()
{
    if (!repositoryController_ || !repositoryController_->document()->repositoryData() || !gitModule_) {
        loadingEnded();
        return;
    }
    showFilePath(fileIcon_, pathLabel_, modePath());
    if (targetReference_) {
        const bool tag = std::dynamic_pointer_cast<const Tag>(targetReference_) != nullptr;
        targetReferenceIcon_->setPixmap(
            Theme::image(tag ? Theme::shared().resourceTag : Theme::shared().resourceBranch).pixmap(14, 14));
        targetReferenceLabel_->setText(targetReference_->name());
        targetReferenceIcon_->show();
        targetReferenceLabel_->show();
    }
    const std::optional<Sha> start = targetReference_ ? std::optional(targetReference_->sha()) : std::nullopt;
    // Taken before the job starts, so that the job need not touch the controller. The pointer may
    // be null, in which case the job passes an empty list.
    const auto submodules = repositoryController_->document()->repositoryData()->submodules;
    QPointer<HistoryWindow> self(this);
    historyJob_ = std::make_shared<Job>(
        "Load history for '" + modePath() + "'", 0,
        [self, module = gitModule_, mode = mode_, start, submodules](const std::shared_ptr<JobMonitor>& monitor) {
            GitResult<std::monostate> read = std::monostate();
            if (const auto* hunk = std::get_if<FileHistoryMode::Hunk>(&mode.value)) {
                // The lines number the file of the commit they were chosen in, not HEAD's.
                read = git::log::streamLineHistory(
                    *module, hunk->path, hunk->firstLine, hunk->lastLine,
                    hunk->commit ? hunk->commit : start, monitor,
                    [self](git::log::LineHistory batch) {
                        // The patches go in before the rows: `revisionsArrived` may select a row
                        // at once, and `showHunkDiff` finds its patch by row number. The closure
                        // is mutable so that the batch can be moved out.
                        postToWindow<HistoryWindow>(self, [batch = std::move(batch)](HistoryWindow& window) mutable {
                            window.patches_.append(batch.second);
                            window.revisionsArrived(std::move(batch.first));
                        });
                    });
            } else {
                const QString path = std::visit([](const auto& m) { return m.path; }, mode.value);
                read = git::log::streamFileHistory(
                    *module, submodules ? submodules->items : std::vector<Submodule>(), path, start, monitor,
                    [self](std::vector<RevisionWithFiles> batch) {
                        postToWindow<HistoryWindow>(self, [batch = std::move(batch)](HistoryWindow& window) mutable {
                            window.revisionsArrived(std::move(batch));
                        });
                    });
            }
            // After a cancel neither an end nor an error is reported; whoever canceled has dealt
            // with the window's state.
            if (monitor->isCanceled())
                return;
            // Posted after the batches, since `historyEnded` settles for the top row if the wanted
            // revision is not among the rows by then.
            postToWindow<HistoryWindow>(self, [read](HistoryWindow& window) {
                if (read.ok())
                    window.historyEnded();
                else
                    window.showLoadError(read.error());
            });
        });
    jobQueue_->schedule(historyJob_);
}

// Turns a batch into rows, one per revision, and appends them to timeline and list. It runs once
// per batch, so it must not assume that the list was empty before.
void HistoryWindow::revisionsArrived(std::vector<RevisionWithFiles> revisions)
{
    std::vector<HistoryItemPtr> items;
    items.reserve(revisions.size());
    for (const RevisionWithFiles& revision : revisions) {
        auto item = std::make_shared<HistoryItem>(HistoryItem{HistoryItem::Kind::revision, revision, std::nullopt, {}, nullptr});
        // File rows carry the revision too, so that `sha()` works on them. Their raw parent
        // pointer stays valid when `item` is moved into the list, because only the shared pointer
        // moves, not the item it owns.
        if (isDirectoryMode()) {
            item->kind = HistoryItem::Kind::folderRevision;
            for (const ChangedFile& file : revision.changedFiles())
                item->subItems.push_back(std::make_shared<HistoryItem>(
                    HistoryItem{HistoryItem::Kind::file, revision, file, {}, item.get()}));
        } else if (isHunkMode()) {
            item->changedFile = hunkFile(modePath());
        } else if (!revision.changedFiles().empty()) {
            // A revision that lists no files keeps an empty `changedFile`, and `showDiff` then
            // shows nothing for it.
            item->changedFile = revision.changedFiles().front();
        }
        items.push_back(std::move(item));
    }
    // The revisions are moved away here, so this has to follow the loop that reads them.
    timeline_->appendRevisions(std::move(revisions));
    timeline_->update();
    // Taken before appending, so that only new rows are expanded and folders the user has closed
    // stay closed: with 50 rows and a batch of 20, rows 50 to 69.
    const int first = model_->rowCount();
    model_->appendItems(std::move(items));
    if (isDirectoryMode())
        for (int row = first; row < model_->rowCount(); ++row)
            list_->expand(model_->index(row, 0));
    selectArrivedRow();
}

// The order matters: `loadingEnded` sets `loaded_`, which lets `selectArrivedRow` accept the top
// row in place of a revision that never came.
void HistoryWindow::historyEnded()
{
    loadingEnded();
    selectArrivedRow();
}

void HistoryWindow::loadingEnded()
{
    loaded_ = true;
    loadingIndicator_->stopAnimation();
    loadingIndicator_->hide();
    cancelLoadButton_->hide();
}

// Makes the first selection, at most once per window. With no revision asked for, the first batch
// settles it. Otherwise each batch is tried until the wanted one is there.
void HistoryWindow::selectArrivedRow()
{
    if (!awaitingSelection_)
        return;
    HistoryItem* item = itemToSelect(revisionToSelect_);
    // `itemToSelect` falls back to the top row, so a returned item is no proof that the wanted
    // revision has come; the ids must match. Until then the window waits, unless loading has
    // ended.
    const bool arrived = item && (!revisionToSelect_ || item->sha() == *revisionToSelect_);
    if (!loaded_ && !arrived)
        return;
    awaitingSelection_ = false;
    // A row the user picked meanwhile stays picked.
    if (!item || list_->selectionModel()->hasSelection())
        return;
    const QModelIndex index = model_->indexOf(item);
    list_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
}

// The error view takes the place of the whole list, including rows that have already arrived. For
// an unknown git error git's own output says more than the general description.
void HistoryWindow::showLoadError(const ResultError& error)
{
    fallbackView_->setTitle(QStringLiteral("Error"));
    fallbackView_->setSubtitle(error.kind == ResultError::Kind::gitUnknownError ? error.stderrText
                                                                               : error.description());
    // Adding the view to the stack made the stack its parent, which this unchecked cast depends
    // on.
    static_cast<QStackedWidget*>(fallbackView_->parentWidget())->setCurrentWidget(fallbackView_);
    loadingEnded();
}

HistoryItem* HistoryWindow::itemToSelect(const std::optional<Sha>& sha) const
{
    const auto& items = model_->items();
    if (items.empty())
        return nullptr;
    HistoryItem* found = items.front().get();
    if (sha) {
        const auto match = std::find_if(items.begin(), items.end(), [&](const HistoryItemPtr& item) {
            return item->sha() == *sha;
        });
        if (match != items.end())
            found = match->get();
    }
    // Folder headers cannot be selected, so their first file stands in for them. A folder revision
    // without files gives null, and no row is selected.
    if (found->kind == HistoryItem::Kind::folderRevision)
        return found->subItems.empty() ? nullptr : found->subItems.front().get();
    return found;
}

void HistoryWindow::selectionChanged()
{
    QModelIndexList rows = list_->selectionModel()->selectedRows();
    // `selectedRows` promises no order from top to bottom, while the code that compares two rows
    // takes the first as the upper one. Sorting by position on screen also works across folders,
    // where row numbers start again under each header.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return list_->visualRect(a).top() < list_->visualRect(b).top();
    });
    selectedRevisions_.clear();
    for (const QModelIndex& index : rows)
        if (HistoryItem* item = model_->item(index))
            selectedRevisions_.push_back(item);
    showDiff();
    updateTimelineMarks();
}

// Shows the diff for the selection: a count for three or more rows, a range for two, and a single
// revision's change for one. With no selection, or a first row without a file, the diff view is
// left as it is.
void HistoryWindow::showDiff()
{
    if (selectedRevisions_.size() >= 3) {
        diffView_->showSelectionCount(int(selectedRevisions_.size()));
        return;
    }
    if (selectedRevisions_.empty() || !selectedRevisions_.front()->changedFile)
        return;
    // The earlier job is canceled first, so that a slow diff cannot replace the one for the newer
    // selection.
    if (showDiffJob_) {
        showDiffJob_->monitor()->cancel();
        showDiffJob_.reset();
    }
    const int tabWidth = gitModule_ ? int(gitModule_->settings().values().tabWidth) : 4;
    if (isHunkMode()) {
        showHunkDiff();
        return;
    }
    std::shared_ptr<const RevisionDiffTarget> target;
    ChangedFile file = *selectedRevisions_.front()->changedFile;
    // The upper row's id comes first in the range. If the upper row has `b.cpp` and the lower one
    // `a.cpp`, the file becomes a rename from `a.cpp` to `b.cpp`, so git can match the two sides.
    if (selectedRevisions_.size() == 2) {
        target = std::make_shared<RevisionDiffTarget::Range>(selectedRevisions_[0]->sha(), selectedRevisions_[1]->sha());
        file = comparedFile(*selectedRevisions_[0], *selectedRevisions_[1]);
    } else {
        target = std::make_shared<RevisionDiffTarget::Revision>(selectedRevisions_[0]->sha());
    }
    QPointer<HistoryWindow> self(this);
    auto job = std::make_shared<Job>(
        QStringLiteral("Load diff for history"), 0,
        [self, target, module = gitModule_, file = std::move(file),
         tabWidth](const std::shared_ptr<JobMonitor>& monitor) {
            if (monitor->isCanceled())
                return;
            const UserDefaults& defaults = UserDefaults::standard();
            // At least one line of context is asked for: a stored 0 becomes 1.
            const int contextSize = std::max(1, defaults.value(PreferenceKey::contextSize));
            const auto result = git::revisions::fileDiff(
                module, *target, file, contextSize, defaults.value(PreferenceKey::diffIgnoreWhitespaces),
                defaults.value(PreferenceKey::diffShowEntireFile), monitor);
            if (monitor->isCanceled())
                return;
            postToWindow<HistoryWindow>(self, [result, monitor, tabWidth](HistoryWindow& window) {
                // Asked again here because a newer selection may cancel the job after its result
                // was posted. The check also protects the reset below, which would otherwise drop
                // the newer job.
                if (monitor->isCanceled())
                    return;
                window.diffView_->setTarget(TextDiffView::Target::history);
                window.diffView_->setTabWidth(tabWidth);
                window.diffView_->setContent(FileDiffView::asResult(result));
                window.diffView_->reload();
                window.showDiffJob_.reset();
            });
        });
    showDiffJob_ = job;
    jobQueue_->schedule(job);
}

// Needs no job: the patch came with the revision, so it is only parsed and shown. Patches and rows
// arrive in the same order, which makes the row number the index of the patch.
void HistoryWindow::showHunkDiff()
{
    const QModelIndex index = model_->indexOf(selectedRevisions_.front());
    // A row without a patch leaves the diff view unchanged.
    if (!index.isValid() || index.row() >= patches_.size())
        return;
    diffView_->setTarget(TextDiffView::Target::hunkHistory);
    diffView_->setTabWidth(gitModule_ ? int(gitModule_->settings().values().tabWidth) : 4);
    const auto patch = PatchParser().parse(patches_[index.row()], QStringLiteral("a/"), QStringLiteral("b/"));
    FileDiffView::Result result = ResultError(ResultError::Kind::unknown);
    if (patch.ok())
        result = DiffContentPtr(std::make_shared<ParsedDiffContent>(
            *selectedRevisions_.front()->changedFile, gitModule_,
            patch.value()->fileDiff(), false));
    else
        result = patch.error();
    diffView_->setContent(result);
    diffView_->reload();
}

// The second mark is set for exactly two selected rows. With three or more only the upper one is
// marked, and with none both marks are cleared.
void HistoryWindow::updateTimelineMarks()
{
    timeline_->activeRevisionSha =
        selectedRevisions_.empty() ? std::nullopt : std::optional(selectedRevisions_.front()->sha());
    timeline_->activeRevisionSha2 =
        selectedRevisions_.size() == 2 ? std::optional(selectedRevisions_[1]->sha()) : std::nullopt;
    timeline_->update();
}

// A click outside the selection acts on the clicked row alone and leaves the selection as it is. A
// click on a selected row, or on no row, acts on the whole selection.
std::vector<HistoryItem*> HistoryWindow::rowsForMenu(HistoryItem* clicked) const
{
    if (clicked && std::find(selectedRevisions_.begin(), selectedRevisions_.end(), clicked) == selectedRevisions_.end())
        return {clicked};
    return selectedRevisions_;
}

void HistoryWindow::openInSeparateWindow(HistoryItem* item)
{
    if (!item || !repositoryController_)
        return;
    std::optional<QString> file;
    if (item->kind == HistoryItem::Kind::folderRevision) {
        // Only a single selected file row names the file to show.
        if (selectedRevisions_.size() == 1 && selectedRevisions_.front()->changedFile) {
            // The header may belong to another revision than the selected file row. The file is
            // passed on only if this revision has an equal entry; otherwise the window opens with
            // no file named.
            for (const ChangedFile& changed : item->revision.changedFiles())
                if (changed == *selectedRevisions_.front()->changedFile)
                    file = changed.path();
        }
    } else if (isHunkMode()) {
        file = modePath();
    } else if (!item->revision.changedFiles().empty()) {
        // This is the name the file had in that revision, which can differ from the window's path
        // after a rename.
        file = item->revision.changedFiles().front().path();
    }
    ShowRevisionInSeparateWindow::execute(CommandSupport::hostOf(repositoryController_),
                                          std::make_shared<RevisionDiffTarget::Revision>(item->sha()), file);
}

// A row without a file, such as a folder header, reveals the path whose history the window shows.
void HistoryWindow::revealInRepositoryWindow(const Sha& sha, const std::optional<QString>& path)
{
    revealInRepository(repositoryController_, sha, path.value_or(modePath()));
}

} // namespace krel
