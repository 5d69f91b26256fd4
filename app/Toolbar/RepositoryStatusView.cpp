/*
 * Shows one of three states: the selected tab's active job, its repository, or a welcome text.
 * Signals, hover, showing and the timer lead to update(), which asks the host for the tab again,
 * picks the state, sets texts and visibility, and then lets layoutChildren() place the children by
 * hand. followSelectedTab() ties the signals to a tab and has to run again when the tab changes.
 * The host is held by reference and must outlive the view.
 */
#include "Toolbar/RepositoryStatusView.h"

#include "Activity/ActivityManagerController.h"
#include "Activity/JobItem.h"

#include "Appearance/Theme.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Toolbar/ToolbarManager.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Layout/ThinProgressIndicator.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "Widgets/TextFields/ClickableTextField.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace krel {

namespace {

// Ticks set the same texts over and over; only a change should cost a relayout.
void setText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// A branch named "a&b" is shown as written: a button reads '&' as a mnemonic mark, as a menu does.
void setText(QToolButton* button, const QString& text)
{
    // Compared in the escaped form, which is what the button holds: a plain name with '&' would
    // look changed on each tick.
    if (button->text() != menuText(text))
        button->setText(menuText(text));
}

// A flat square button, 2 px larger than its icon: side 16 gives 18 x 18. The tooltip also names
// it for a screen reader.
QToolButton* makeButton(QWidget* parent, const QIcon& icon, const QString& toolTip, int side)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setIconSize(QSize(side, side));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setFixedSize(side + 2, side + 2);
    return button;
}

ClickableTextField* makeField(QWidget* parent, qreal pointSize, QFont::Weight weight)
{
    auto* field = new ClickableTextField(parent);
    QFont font = field->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    field->setFont(font);
    field->setAlignment(Qt::AlignCenter);
    return field;
}

// A new repository's HEAD names a branch without commits; it is on that branch, not detached.
QString unbornBranchName(const RepositoryReferences* references)
{
    // "refs/heads/main" gives "main". No references, no unborn branch or a name outside refs/heads
    // gives an empty string, which showRepository() takes as detached.
    static const QString heads = QStringLiteral("refs/heads/");
    const auto& unborn = references ? references->referenceStorage()->unbornBranch() : std::nullopt;
    return unborn && unborn->startsWith(heads) ? unborn->mid(heads.size()) : QString();
}

} // namespace

RepositoryStatusView::RepositoryStatusView(ToolbarHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("statusView"));
    setFixedHeight(40);
    setMaximumWidth(300);
    setMinimumWidth(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    showActivityManagerButton_ = makeButton(this, Theme::image(Theme::shared().resourceJobManager),
                                            tr("Activity Manager"), 16);
    connect(showActivityManagerButton_, &QToolButton::clicked, this, &RepositoryStatusView::showActivityManager);
    connect(this, &RepositoryStatusView::activityManagerRequested, this, &RepositoryStatusView::showActivityManager);
    cancelJobButton_ = makeButton(this, style()->standardIcon(QStyle::SP_BrowserStop), tr("Cancel"), 12);
    cancelJobButton_->hide();
    connect(cancelJobButton_, &QToolButton::clicked, this, &RepositoryStatusView::cancelActiveJob);

    behindAheadLabel_ = new QLabel(this);
    QFont small = behindAheadLabel_->font();
    small.setPointSizeF(9);
    small.setWeight(QFont::Medium);
    behindAheadLabel_->setFont(small);
    behindAheadLabel_->setForegroundRole(QPalette::PlaceholderText);

    filterButton_ = makeButton(this, Theme::image(QStringLiteral("BranchFilterOffIcon")), QString(), 13);
    filterButton_->setObjectName(QStringLiteral("filterButton"));
    ToolbarManager::triggersAction(filterButton_, host_.windowAction(QStringLiteral("toggleReferenceFilter")));
    filterButton_->hide();

    titleLabel_ = makeField(this, 10, QFont::Medium);
    descriptionLabel_ = makeField(this, 8.5, QFont::Normal);
    connect(titleLabel_, &ClickableTextField::textClicked, this, &RepositoryStatusView::activityManagerRequested);
    connect(descriptionLabel_, &ClickableTextField::textClicked, this,
            &RepositoryStatusView::activityManagerRequested);

    busyIndicator_ = new BusyIndicator(this);
    busyIndicator_->hide();
    progressBar_ = new ThinProgressIndicator(this);
    progressBar_->hide();

    selectBranchButton_ = new QToolButton(this);
    selectBranchButton_->setObjectName(QStringLiteral("selectBranchButton"));
    selectBranchButton_->setAutoRaise(true);
    selectBranchButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    selectBranchButton_->setFont(descriptionLabel_->font());
    ToolbarManager::triggersAction(selectBranchButton_, host_.windowAction(QStringLiteral("showQuickLaunchCheckout")));
    // Greyed text would read as a missing branch; the name keeps its colour.
    QPalette palette = selectBranchButton_->palette();
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, palette.color(QPalette::Active, QPalette::ButtonText));
    selectBranchButton_->setPalette(palette);
    selectBranchButton_->hide();
    branchImage_ = new QLabel(this);
    branchImage_->setPixmap(Theme::image(Theme::shared().resourceBranch).pixmap(13, 13));
    branchImage_->setFixedSize(13, 13);
    branchImage_->hide();

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(refreshInterval);
    connect(refreshTimer_, &QTimer::timeout, this, &RepositoryStatusView::refreshTimerTick);
}

void RepositoryStatusView::followSelectedTab()
{
    // The old connections go first: otherwise the view would keep answering tabs it no longer
    // shows and gather another set at each switch.
    for (const QMetaObject::Connection& connection : tabConnections_)
        disconnect(connection);
    tabConnections_.clear();
    Tab tab;
    if (host_.selectedTab(tab)) {
        const auto refresh = [this] { update(); };
        // Announced from worker threads; the connection queues it to this thread. Every tab's
        // queue: the spinner tells of a clone or fetch running in another tab too.
        for (const std::shared_ptr<JobQueue>& queue : host_.jobQueues())
            tabConnections_.push_back(connect(queue.get(), &JobQueue::jobsChanged, this, refresh));
        if (tab.repositoryController) {
            const RepositoryDocument* document = tab.repositoryController->document();
            tabConnections_.push_back(connect(document, &RepositoryDocument::repositoryDataReplaced, this, refresh));
            tabConnections_.push_back(connect(document, &RepositoryDocument::repositoryDataUpdated, this, refresh));
            tabConnections_.push_back(connect(document, &RepositoryDocument::titleChanged, this, refresh));
        }
    }
    update();
}

// The window handle is null until the native window exists, so it is tested before isExposed().
bool RepositoryStatusView::isWindowVisible() const
{
    const QWidget* top = window();
    const QWindow* handle = top->windowHandle();
    return top->isVisible() && !top->isMinimized() && handle && handle->isExposed();
}

void RepositoryStatusView::refreshTimerTick()
{
    // The timer goes on while the window is hidden and only the work is skipped; the first tick
    // after it is exposed brings the texts up to date.
    if (isWindowVisible())
        update();
}

// The indicator's visibility serves as the remembered state, so ticks do not call setRunning()
// over and over.
void RepositoryStatusView::setBusy(bool busy)
{
    if (busy == busyIndicator_->isVisible())
        return;
    busyIndicator_->setRunning(busy);
}

// Hides QWidget::update(): this one refreshes the contents, while a plain repaint needs the base's
// name.
void RepositoryStatusView::update()
{
    Tab tab;
    const bool hasQueue = host_.selectedTab(tab) && tab.jobQueue;
    const auto queues = host_.jobQueues();
    // A running job in any tab counts here, while the texts follow the selected tab alone: a fetch
    // in another tab can spin beside this repository's branch.
    const bool running = hasQueue && std::any_of(queues.begin(), queues.end(), [](const auto& queue) {
                             return queue->runningJobCount() != 0;
                         });
    const bool jobShown = hasQueue && tab.jobQueue->activeJob();
    // Only a job's progress changes without a signal; a finished job's message stays for a while.
    if (running || jobShown)
        refreshTimer_->start();
    else
        refreshTimer_->stop();
    // Without a queue the children keep their last texts and places; only the timer has been
    // stopped.
    if (!hasQueue)
        return;
    setBusy(running);
    if (jobShown) {
        showJob(tab);
    } else {
        cancelJobButton_->hide();
        resetProgress();
        RepositoryController* controller = tab.repositoryController;
        if (controller && controller->document()->gitModule())
            showRepository(*controller);
        else
            showWelcome();
    }
    layoutChildren();
}

void RepositoryStatusView::showJob(const Tab& tab)
{
    // Asked for again, as the job can end on a worker after update() tested it. The old texts then
    // stay until the timer, already started, ticks. The shared pointer keeps the job alive through
    // this method.
    const std::shared_ptr<Job> job = tab.jobQueue->activeJob();
    if (!job)
        return;
    setText(titleLabel_, job->name());
    selectBranchButton_->hide();
    branchImage_->hide();
    behindAheadLabel_->hide();
    filterButton_->hide();
    const JobMonitor& monitor = *job->monitor();
    const bool finished = job->status() == Job::Status::finished;
    // A canceled job may need time to stop: it reads "canceling..." until its status is finished,
    // then "canceled", and offers no second Cancel.
    if (monitor.state() != JobMonitorState::canceled) {
        cancelJobButton_->setVisible(!finished);
        const QString message = monitor.progressMessage().value_or(QString());
        const QString running = runningTime(*job);
        // The running time does not stand alone: "Receiving" and "12 s" give "Receiving · 12 s",
        // but an empty message leaves the description empty.
        setDescription(message.isEmpty() || running.isEmpty() ? message : message + QStringLiteral(" · ") + running);
    } else {
        cancelJobButton_->hide();
        setDescription(finished ? QStringLiteral("canceled") : QStringLiteral("canceling..."));
    }
    if (const std::optional<double> progress = monitor.progress()) {
        // A started job never shows an empty bar.
        const double shown = 5 + 0.95 * *progress;
        // Progress 0 is shown as 5, 50 as 52.5 and 100 as 100. An empty shownProgress_ differs
        // from any number, so a first value gets through.
        if (shownProgress_ != shown) {
            shownProgress_ = shown;
            progressBar_->setProgress(shown);
        }
    } else {
        resetProgress();
    }
}

void RepositoryStatusView::showRepository(RepositoryController& controller)
{
    const RepositoryDocument& document = *controller.document();
    setText(titleLabel_, document.repositoryName() ? document.displayName() : tr("Repository Manager"));
    const RepositoryDataPtr& data = controller.document()->repositoryData();
    // The module is there but its data is not: the branch controls have nothing to show and are
    // hidden until a document signal brings the next update.
    if (!data) {
        setDescription(QStringLiteral("loading..."));
        selectBranchButton_->hide();
        branchImage_->hide();
        behindAheadLabel_->hide();
        filterButton_->hide();
        return;
    }
    // The description and the branch button share the lower row; setDescription() shows the label
    // again.
    descriptionLabel_->hide();
    selectBranchButton_->show();
    const RepositoryReferences* references = data->references.get();
    const std::shared_ptr<const LocalBranch> active = references ? references->activeBranch() : nullptr;
    // A set filter keeps the button visible without the mouse, so that it can be cleared. With no
    // filter it is offered only under the mouse and only on a branch.
    if (references && references->isFilterEnabled()) {
        filterButton_->setToolTip(tr("Clear Branch Filter"));
        filterButton_->setIcon(Theme::image(QStringLiteral("BranchFilterOnIcon")));
        filterButton_->show();
    } else if (hovered_ && active) {
        filterButton_->setToolTip(tr("Filter by Active Branch"));
        filterButton_->setIcon(Theme::image(QStringLiteral("BranchFilterOffIcon")));
        filterButton_->show();
    } else {
        filterButton_->hide();
    }
    if (active) {
        // Either arm yields a map by value, kept alive by the reference: entry points into it and
        // must not outlive it.
        const auto& statuses = data->upstreamStatus ? data->upstreamStatus->upstreamStatusCache()
                                                    : QMap<QString, UpstreamStatus>();
        const auto entry = statuses.constFind(active->fullReference());
        // A branch without an entry leaves the label visible but empty; layoutChildren() then
        // gives it no room.
        setText(behindAheadLabel_, entry == statuses.constEnd() ? QString() : entry->description());
        behindAheadLabel_->show();
        setText(selectBranchButton_, active->name());
        branchImage_->show();
    } else {
        // A branch without commits shows its name and the branch picture, a detached HEAD only its
        // text. Neither has counts.
        const QString unborn = unbornBranchName(references);
        setText(selectBranchButton_, unborn.isEmpty() ? QStringLiteral("detached HEAD") : unborn);
        branchImage_->setVisible(!unborn.isEmpty());
        behindAheadLabel_->clear();
        behindAheadLabel_->hide();
    }
}

void RepositoryStatusView::showWelcome()
{
    setText(titleLabel_, QStringLiteral("Welcome to Krel!"));
    setDescription(QStringLiteral("Open a repository to start"));
    selectBranchButton_->hide();
    branchImage_->hide();
    setBusy(false);
    progressBar_->hide();
    cancelJobButton_->hide();
    behindAheadLabel_->hide();
    filterButton_->hide();
}

void RepositoryStatusView::setDescription(const QString& text)
{
    setText(descriptionLabel_, text);
    descriptionLabel_->show();
}

// Runs on each update without progress, so the bar is reset only if a value was shown. Forgetting
// that value matters: the next job starting at the same one would otherwise be taken as already
// shown.
void RepositoryStatusView::resetProgress()
{
    progressBar_->hide();
    if (shownProgress_) {
        shownProgress_.reset();
        progressBar_->reset();
    }
}

void RepositoryStatusView::showActivityManager()
{
    Tab tab;
    // The function keeps a pointer to the host, not a list, so each call gets the queues of that
    // moment. The host must live as long as it can be called.
    if (host_.selectedTab(tab) && tab.jobQueue)
        ActivityManagerController::present(this, [host = &host_] { return host->jobQueues(); });
}

// Concerns the selected tab's job only, even when the spinner turns for another. The request goes
// to the monitor, whose state showJob() reads.
void RepositoryStatusView::cancelActiveJob()
{
    Tab tab;
    if (!host_.selectedTab(tab) || !tab.jobQueue)
        return;
    if (const std::shared_ptr<Job> job = tab.jobQueue->activeJob())
        job->monitor()->cancel();
}

void RepositoryStatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Places the children from their current texts and visibility, so those must be set first. The
// numbers below take a view of 300 x 40, where the activity button covers x = 2 to 19.
void RepositoryStatusView::layoutChildren()
{
    const int w = width(), h = height();
    showActivityManagerButton_->move(2, h - 2 - showActivityManagerButton_->height());
    cancelJobButton_->move(w - 6 - cancelJobButton_->width(), (h - cancelJobButton_->height()) / 2);
    const int titleRight = cancelJobButton_->isVisible() ? cancelJobButton_->x() : w - 4;
    // Equal margins keep the title centred: with Cancel at x = 280 it runs from 20 to 279, without
    // it from 4 to 295.
    titleLabel_->setGeometry(QRect(QPoint(w - titleRight, 1), QPoint(titleRight - 1, 18)));
    const QRect titleText = titleLabel_->textRect().translated(titleLabel_->pos());
    // Needs the title's new geometry. The 12 px spinner stands 4 px left of the text, but a long
    // text cannot push it over the activity button.
    busyIndicator_->setGeometry(std::max(showActivityManagerButton_->geometry().right() + 1, titleText.left() - 16),
                                titleText.center().y() - 6, 12, 12);
    const int left = showActivityManagerButton_->geometry().right() + 1;
    descriptionLabel_->setGeometry(left, h - 4 - 15, std::max(0, w - 2 * left), 15);

    const QSize behindAhead = behindAheadLabel_->sizeHint();
    behindAheadLabel_->setGeometry(w - 4 - behindAhead.width(), h - 2 - 16, behindAhead.width(), 16);
    // Filled from the right edge inwards: a label 30 wide stands at 266 and the 15 px filter
    // button at 248. What is hidden or empty cedes its room.
    const int labelLeft = behindAheadLabel_->isVisible() && !behindAheadLabel_->text().isEmpty()
                              ? behindAheadLabel_->x() : w - 4;
    filterButton_->move(labelLeft - 3 - filterButton_->width(), h - 2 - 8 - filterButton_->height() / 2);
    const int branchRight = filterButton_->isVisible() ? filterButton_->x() : labelLeft;
    // The name gets the room from x = 48, which leaves 13 for the branch picture, up to the next
    // item: 200 if that is at 248. max() keeps a narrow view from giving a negative width.
    const int branchWidth = std::min(selectBranchButton_->sizeHint().width(), std::max(0, branchRight - 35 - 13));
    // A name 100 wide starts at 108, near the middle; one 200 wide is held at 48. The inner max()
    // keeps the upper bound from falling below the lower, which std::clamp does not allow.
    const int branchLeft = std::clamp(w / 2 + 8 - branchWidth / 2, 35 + 13, std::max(35 + 13, branchRight - branchWidth));
    selectBranchButton_->setGeometry(branchLeft, h - 2 - 18, branchWidth, 18);
    branchImage_->move(branchLeft - 13, h - 2 - 9 - 6);
    progressBar_->setGeometry(0, h - 2, w, 1);
}

// Paints only the rounded panel under the children. The fill is worked out from the palette on
// each paint, so a change of appearance leaves no old colour behind.
void RepositoryStatusView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Window);
    fill = Theme::isDark(palette()) ? fill.lighter(150) : fill.darker(112);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(background, fill);
}

void RepositoryStatusView::enterEvent(QEnterEvent* event)
{
    // Set before update(), which reads it to offer the filter button. Moving on to a child sends
    // no leave event here, so the button stays while the mouse goes to it.
    hovered_ = true;
    QWidget::enterEvent(event);
    update();
}

void RepositoryStatusView::leaveEvent(QEvent* event)
{
    hovered_ = false;
    QWidget::leaveEvent(event);
    update();
}

// Children report isVisible() as false while the view is hidden, which layoutChildren() and
// setBusy() both read. By this event they are visible, so everything is worked out again.
void RepositoryStatusView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    update();
}

} // namespace krel
