/*
 * Shows a repository's history as a treemap with a side panel, reading it in one background job
 * and answering everything else from the result. Control runs from startLoading through showData
 * to reloadTreemap, which builds a tree for a range of days and selects its largest item; that
 * selection makes the treemap emit selectionChanged, which fills the commits and authors lists.
 * The treemap also calls back into the window to paint cells and make tooltips. data_ and
 * dataSource_ stay null until the job has succeeded, so the handlers return early without them.
 */
#include "Statistics/Overview/RepositoryOverviewWindow.h"

#include "Commands/CommandSupport.h"

#include "Appearance/FileTypeIconService.h"
#include "Appearance/Theme.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/RepositoryData.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "Statistics/Overview/CommitsCountDataSource.h"
#include "Statistics/DateRangeButton.h"
#include "Statistics/Overview/OverviewAuthorsTab.h"
#include "Statistics/Overview/OverviewCommitsTab.h"
#include "Statistics/Overview/OverviewPathText.h"
#include "Statistics/Overview/TreemapCellPainter.h"
#include "Statistics/Overview/TreemapTooltipView.h"
#include "Widgets/Layout/WindowCloseKeys.h"
#include "Widgets/Views/FallbackView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

// The day is taken in the local time zone: a commit at 23:30 UTC counts for the next day in a zone
// two hours ahead.
QDate localDate(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).date(); }

} // namespace

// Members are initialised in the order the header declares them, so repositoryController_ is set
// by the time commitsTab_ receives it.
RepositoryOverviewWindow::RepositoryOverviewWindow(krel::RepositoryController* repositoryController,
                                                   GitModulePtr gitModule, QWidget* parent)
    : QWidget(parent, Qt::Window), repositoryController_(repositoryController),
      gitModule_(std::move(gitModule)), jobQueue_(krel::JobQueue::create()), repositoryPath_(new QLabel(this)),
      targetReferenceIcon_(new QLabel(this)), targetReference_(new QLabel(this)),
      dateRangeButton_(new DateRangeButton(this)), treemap_(new Treemap(this)), selectedFileIcon_(new QLabel(this)),
      selectedFileName_(new TruncatingLabel({}, Qt::ElideMiddle, this)),
      selectedFilePath_(new TruncatingLabel({}, Qt::ElideMiddle, this)), tabs_(new QTabWidget(this)),
      commitsTab_(new OverviewCommitsTab(repositoryController_, this)), authorsTab_(new OverviewAuthorsTab(this)),
      hint_(new QLabel(tr("Click a file or folder to list its commits and authors; double-click to zoom in."), this)),
      fallback_(new FallbackView(this))
{
    setObjectName(QStringLiteral("RepositoryTreemapWindow"));
    setWindowTitle(QFileInfo(gitModule_->path()).fileName() + " - Repository Treemap");
    resize(1100, 720);
    closeWithKeys(this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    repositoryPath_->setText(gitModule_->path());
    repositoryPath_->setForegroundRole(QPalette::PlaceholderText);
    top->addWidget(repositoryPath_, 1);
    top->addWidget(targetReferenceIcon_);
    top->addWidget(targetReference_);
    top->addWidget(dateRangeButton_);
    layout->addLayout(top);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(treemap_);
    auto* side = new QWidget(splitter);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    // A fixed size keeps the name beside it from shifting when the icon changes or is still empty.
    selectedFileIcon_->setFixedSize(16, 16);
    nameRow->addWidget(selectedFileIcon_);
    QFont bold = selectedFileName_->font();
    bold.setBold(true);
    selectedFileName_->setFont(bold);
    nameRow->addWidget(selectedFileName_, 1);
    sideLayout->addLayout(nameRow);
    selectedFilePath_->setForegroundRole(QPalette::PlaceholderText);
    sideLayout->addWidget(selectedFilePath_);
    tabs_->addTab(commitsTab_, tr("Commits"));
    tabs_->addTab(authorsTab_, tr("Authors"));
    sideLayout->addWidget(tabs_, 1);
    splitter->addWidget(side);
    // The stretch factors share out later resizing at three to one, while setSizes below fixes the
    // start: width() is already 1100 after the resize above, so the two parts ask for 825 and 275.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // The treemap's names need the room; the lists' long subjects would otherwise take half.
    splitter->setSizes({3 * width() / 4, width() / 4});
    layout->addWidget(splitter, 1);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    // Hidden until showData has put something in the treemap that can be clicked.
    hint_->hide();
    layout->addWidget(hint_);

    // The branch is informational: the history is always read from HEAD.
    const RepositoryDataPtr repositoryData = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
    // A missing controller, data, references or active branch all give null here, and both branch
    // labels are then hidden.
    const auto activeBranch =
        repositoryData && repositoryData->references ? repositoryData->references->activeBranch() : nullptr;
    if (activeBranch) {
        targetReference_->setText(activeBranch->name());
        targetReferenceIcon_->setPixmap(Theme::image(Theme::shared().resourceBranch).pixmap(16, 16));
    } else {
        targetReference_->hide();
        targetReferenceIcon_->hide();
    }

    // Treemap::Delegate is a private base, so only the window's own code can hand the window over
    // as a delegate.
    treemap_->setDelegate(this);
    connect(treemap_, &Treemap::selectionChanged, this, &RepositoryOverviewWindow::selectionChanged);
    // Only changes made by the user reload the tree; showData raises the flag while it sets the
    // button itself.
    connect(dateRangeButton_, &DateRangeButton::dateRangeChanged, this, [this] {
        if (!dateRangeButtonUpdateInProgress_)
            reloadTreemap(buttonDayRange());
    });
    fallback_->setTitle(tr("Loading"));
    fallback_->setSubtitle(QString());
    fallback_->setButtonTitle(std::nullopt);
    // The splitter was created after the fallback and would lie over it, so the fallback is raised
    // to stay visible while loading.
    fallback_->raise();
    // Loading starts once the event loop runs, so whoever creates the window can still connect to
    // loaded(). With the window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, &RepositoryOverviewWindow::startLoading);
}

// Covers a window destroyed without having received a close event.
RepositoryOverviewWindow::~RepositoryOverviewWindow() { cancelLoading(); }

RepositoryOverviewWindow* RepositoryOverviewWindow::open(krel::RepositoryController* repositoryController,
                                                         GitModulePtr gitModule, krel::SheetHost* tab)
{
    auto* window = new RepositoryOverviewWindow(repositoryController, std::move(gitModule));
    if (tab) {
        krel::CommandSupport::showBesideTab(*tab, window);
        return window;
    }
    // This window has no parent to delete it, so without the attribute a close would only hide it
    // and leave it allocated.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void RepositoryOverviewWindow::resizeEvent(QResizeEvent* event)
{
    // The margins leave the top row uncovered: a window of 1100 by 720 gets a fallback of 1060 by
    // 640 at (20, 50). The pointer turns null by itself once showData's deferred deletion has run.
    if (fallback_)
        fallback_->setGeometry(rect().adjusted(20, 50, -20, -30));
    QWidget::resizeEvent(event);
}

void RepositoryOverviewWindow::closeEvent(QCloseEvent* event)
{
    cancelLoading();
    QWidget::closeEvent(event);
}

void RepositoryOverviewWindow::cancelLoading()
{
    // The job is looked up by the name startLoading gave it, so both must use loadJobName. Without
    // a running job there is nothing to cancel.
    if (const auto job = jobQueue_->runningJob(loadJobName))
        job->monitor()->cancel();
}

void RepositoryOverviewWindow::startLoading()
{
    // The job can outlive the window, so it captures guarded pointers and its own GitModulePtr
    // instead of `this`.
    QPointer<RepositoryOverviewWindow> window(this);
    QPointer<FallbackView> fallback = fallback_;
    auto job = std::make_shared<krel::Job>(loadJobName, 0, [window, fallback, module = gitModule_](
                                                               const std::shared_ptr<krel::JobMonitor>& monitor) {
        // The progress signal is queued to the fallback's thread, and dropped once it is gone.
        QMetaObject::Connection progress;
        if (fallback)
            progress = QObject::connect(monitor.get(), &krel::JobMonitor::progressChanged, fallback.data(),
                                               [fallback, monitor = std::weak_ptr(monitor)] {
                                                   // The monitor is held weakly because this slot is
                                                   // connected to the monitor itself: a strong pointer
                                                   // here would keep the monitor alive for as long as
                                                   // the connection exists.
                                                   const auto alive = monitor.lock();
                                                   if (fallback && alive)
                                                       fallback->setSubtitle(alive->progressMessage().value_or(QString()));
                                               });
        auto result = RepositoryOverviewData::load(*module, monitor);
        // Disconnected before the result is posted, so that no later progress message replaces an
        // error's description in the subtitle.
        if (progress)
            QObject::disconnect(progress);
        // Widgets may be touched only on the application's thread, so the result is moved there.
        // The window and the fallback are tested again on arrival, as either may have gone in the
        // meantime.
        QMetaObject::invokeMethod(
            qApp,
            [window, fallback, result = std::move(result)]() mutable {
                // After a failure the fallback stays up as the error page, data_ remains null and
                // loaded() is not emitted.
                if (!result.ok()) {
                    if (fallback) {
                        fallback->setTitle(tr("Error"));
                        fallback->setSubtitle(result.error().description());
                    }
                    return;
                }
                if (window)
                    window->showData(std::make_shared<const RepositoryOverviewData>(std::move(result.value())));
            },
            Qt::QueuedConnection);
    });
    jobQueue_->schedule(job);
}

void RepositoryOverviewWindow::showData(std::shared_ptr<const RepositoryOverviewData> data)
{
    // Oldest and newest author dates: rewritten history can list them out of order.
    const auto span = data->authorDateSpan();
    // A history without a date span uses the current time for both ends, which makes the range
    // today alone.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QDate earliest = localDate(span ? span->first : now);
    const QDate latest = localDate(span ? span->second : now);
    // Setting the button's range may report a change; the flag keeps that from starting a reload,
    // so the tree is built once, by the call below.
    dateRangeButtonUpdateInProgress_ = true;
    dateRangeButton_->minDate = earliest;
    dateRangeButton_->maxDate = latest;
    dateRangeButton_->setDateRange(earliest, latest);
    dateRangeButtonUpdateInProgress_ = false;
    // Must be set before reloadTreemap, which does nothing while data_ is null.
    data_ = std::move(data);
    if (fallback_)
        fallback_->deleteLater();
    reloadTreemap(CommitsCountTree::dayRange(earliest, latest));
    hint_->show();
    // Emitted last, when the treemap and the lists already show the loaded data.
    emit loaded();
}

AuthorDateRange RepositoryOverviewWindow::buttonDayRange() const
{
    const auto& [start, end] = dateRangeButton_->dateRange();
    return CommitsCountTree::dayRange(start, end);
}

// The side panel is filled for buttonDayRange(), not for `range`, so tree and lists agree when the
// caller passes the button's current range, as both callers here do.
void RepositoryOverviewWindow::reloadTreemap(AuthorDateRange range)
{
    if (!data_)
        return;
    dataSource_ = std::make_shared<CommitsCountDataSource>(
        CommitsCountTree(*data_, range, QFileInfo(gitModule_->path()).fileName()));
    // Clears the treemap's selection, for which selectionChanged returns early; the line after it
    // sets the new selection, and that one fills the lists.
    treemap_->setDataSource(dataSource_);
    treemap_->setSelectedIndexPath(dataSource_->tree().largestItemPath());
}

void RepositoryOverviewWindow::selectionChanged()
{
    // A cleared selection leaves the lists as they were.
    if (!dataSource_ || !data_ || !treemap_->selectedIndexPath())
        return;
    // An empty path stands for the whole repository, and a path ending in a slash for a folder;
    // the name and icon below depend on both.
    const QString path = dataSource_->tree().path(*treemap_->selectedIndexPath());
    const AuthorDateRange range = buttonDayRange();
    // Bound by value, since shas is moved on to the tab and entries is sorted in place.
    auto [shas, entries] = data_->selection(range, path);
    commitsTab_->setCommits(gitModule_, path, std::move(shas));

    // Most commits first; equal counts keep the order of the newest commit.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.commits > b.commits; });
    // An entry holds its author as an index into userIdentities, so it is resolved here before the
    // tab gets it.
    QList<OverviewAuthorsTab::Author> authors;
    for (const auto& entry : entries)
        authors.append({data_->userIdentities[size_t(entry.author)], entry.commits,
                        QDateTime::fromSecsSinceEpoch(entry.lastCommitDate)});
    authorsTab_->setAuthors(std::move(authors));

    const QString name = path.isEmpty() ? QFileInfo(gitModule_->path()).fileName() : OverviewPathText::fileName(path);
    selectedFileName_->setFullText(name);
    // The icon follows the last suffix only: "archive.tar.gz" gets the one for "gz".
    selectedFileIcon_->setPixmap((path.isEmpty() || path.endsWith(u'/') ? Theme::image(QStringLiteral("NSFolder"))
                                                                         : FileTypeIconService::shared().icon(
                                                                               QFileInfo(name).suffix()))
                                     .pixmap(16, 16));
    selectedFilePath_->setFullText(OverviewPathText::folder(path));
}

void RepositoryOverviewWindow::drawItem(QPainter& painter, const Treemap::IndexPath& parent, int child,
                                        const QRectF& rect, bool hovered, bool selected)
{
    // reloadTreemap gives the treemap this same data source, so the paths it passes in address
    // this tree. An item that is not found is left unpainted.
    if (!dataSource_)
        return;
    if (const CommitsCountTree::Item* item = dataSource_->entry(parent, child))
        TreemapCellPainter::draw(painter, treemap_->palette(), *item, rect, hovered, selected);
}

QWidget* RepositoryOverviewWindow::tooltipView(const Treemap::IndexPath& indexPath)
{
    if (!dataSource_)
        return nullptr;
    // Created without a parent: the treemap puts it into its window and deletes it later.
    // Returning null means no tooltip.
    return new TreemapTooltipView(dataSource_->tree().path(indexPath), dataSource_->tree().size(indexPath).value_or(0));
}

// Null once the history is shown and the fallback has been deleted.
FallbackView* RepositoryOverviewWindow::fallbackView() const { return fallback_; }

} // namespace krel
