/*
 * Shows commit statistics for a period, computed in the background. Each change of period updates
 * the label and schedules a delayed refresh, which switches to the fallback page, cancels the
 * query still running and starts a new one. The result comes back to the page, where a generation
 * number and the module decide whether it still counts. A success fills the charts and the table
 * and brings them to the front; a failure only changes the fallback's texts.
 */
#include "Statistics/StatisticsPage.h"

#include "Appearance/Theme.h"
#include "Git/Commands/Log/GetRepositoryStatsGitCommand.h"
#include "Git/Statistics/StatisticsChartData.h"
#include "Git/Text/DateText.h"
#include "Jobs/OffInterface.h"
#include "Jobs/JobMonitor.h"
#include "Statistics/DateRangePopover.h"
#include "Statistics/StatisticsChartView.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace krel {

StatisticsPage::StatisticsPage(QWidget* parent)
    : QWidget(parent), refreshStats_(0.4, [this] { refresh(); }), dateRangeLabel_(new QLabel(this)),
      dateRangeButton_(new QPushButton(tr("Date Range…"), this)), stack_(new QStackedWidget(this)),
      fallback_(new FallbackView(this)), lineChart_(new StatisticsChartView(tr("Commits per Author"), this)),
      pieChart_(new StatisticsChartView(tr("Share of Commits"), this)),
      weekDayChart_(new StatisticsChartView(tr("Commits per Weekday"), this)),
      dayHourChart_(new StatisticsChartView(tr("Commits per Hour"), this)), authorTable_(new QTableWidget(0, 2, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(dateRangeLabel_, 1);
    header->addWidget(dateRangeButton_);
    layout->addLayout(header);
    layout->addWidget(stack_, 1);

    // Scrolls where the page is shorter than the charts need, so that none is drawn over another.
    auto* scroller = new QScrollArea(stack_);
    scroller->setFrameShape(QFrame::NoFrame);
    // The charts grow with the page, but not below their minimum sizes; from there on the area
    // scrolls.
    scroller->setWidgetResizable(true);
    auto* charts = new QWidget(scroller);
    auto* grid = new QGridLayout(charts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lineChart_, 0, 0, 1, 2);
    grid->addWidget(pieChart_, 1, 0);
    authorTable_->setHorizontalHeaderLabels({tr("Author"), tr("Commits")});
    authorTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    authorTable_->verticalHeader()->hide();
    authorTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    authorTable_->setSelectionMode(QAbstractItemView::NoSelection);
    grid->addWidget(authorTable_, 1, 1);
    grid->addWidget(weekDayChart_, 2, 0);
    grid->addWidget(dayHourChart_, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(2, 2);
    // The order sets the indexes: the fallback is page 0 and the scroller page 1, which showResult
    // selects by number.
    stack_->addWidget(fallback_);
    scroller->setWidget(charts);
    stack_->addWidget(scroller);
    fallback_->setTitle(tr("Generating Statistics..."));
    fallback_->setSubtitle(std::nullopt);
    fallback_->setButtonTitle(std::nullopt);

    connect(dateRangeButton_, &QPushButton::clicked, this, &StatisticsPage::showDateRangePopover);
    // The module may not be set yet when this fires; refresh then stops early and leaves the
    // fallback showing.
    refreshStats_.schedule();
}

// The background task shares ownership of the monitor, so it can still see the cancellation after
// the page is gone.
StatisticsPage::~StatisticsPage()
{
    if (runningQuery_)
        runningQuery_->cancel();
}

QList<StatisticsChartView*> StatisticsPage::charts() const { return {lineChart_, pieChart_, weekDayChart_, dayHourChart_}; }

// Only stores the module and starts no query; reload() or setDateRange() must follow. A result
// still under way for another module is dropped in refresh.
void StatisticsPage::setGitModule(GitModulePtr gitModule) { gitModule_ = std::move(gitModule); }

void StatisticsPage::reload()
{
    start_.reset();
    end_.reset();
    // Until the new result arrives the label would name the previous repository's period.
    showDateRange(start_, end_);
    refreshStats_.schedule();
}

void StatisticsPage::setDateRange(std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    start_ = std::move(start);
    end_ = std::move(end);
    showDateRange(start_, end_);
    refreshStats_.schedule();
}

// Changes only what is shown, not start_ and end_, which the query uses. An absent bound becomes
// an invalid date, and the label stays empty unless both bounds are there.
void StatisticsPage::showDateRange(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end)
{
    shownStart_ = start ? start->toLocalTime().date() : QDate();
    shownEnd_ = end ? end->toLocalTime().date() : QDate();
    dateRangeLabel_->setText(start && end ? mediumDate(shownStart_) + " - " + mediumDate(shownEnd_) : QString());
}

// Old connections are cut first, since each opening connects anew; a reused popover would
// otherwise set the period several times for one choice.
void StatisticsPage::showDateRangePopover()
{
    // An open popover is filled again rather than replaced (see DateRangeButton).
    if (popover_)
        popover_->disconnect(this);
    DateRangePopover* popover = popover_ ? popover_.data() : new DateRangePopover(this);
    // An invalid date is not passed on, so the popover keeps the one it has. Both fields must be
    // set before the pickers are updated from them.
    if (shownStart_.isValid())
        popover->start = shownStart_;
    if (shownEnd_.isValid())
        popover->end = shownEnd_;
    popover->updateDatePickers();
    // Whole days: from the first day's start to the last day's end.
    connect(popover, &DateRangePopover::dateRangeChanged, this, [this, popover](QDate start, QDate end) {
        // Choosing 1 to 31 March gives 1 March 00:00:00 to 31 March 23:59:59 in local time.
        setDateRange(QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(23, 59, 59)));
        popover->close();
    });
    popover->popUp(dateRangeButton_);
    popover_ = popover;
}

void StatisticsPage::refresh()
{
    stack_->setCurrentWidget(fallback_);
    fallback_->setTitle(tr("Generating Statistics..."));
    fallback_->setSubtitle(std::nullopt);
    if (!gitModule_)
        return;
    // Only the newest query may reach the page; an older one is stopped.
    if (runningQuery_)
        runningQuery_->cancel();
    // Each query gets its own monitor, so that cancelling an old one cannot stop its successor.
    auto stop = std::make_shared<krel::JobMonitor>();
    runningQuery_ = stop;
    // Cancelling can come too late for a query that has just finished. Its result then carries a
    // lower number than generation_ and is ignored.
    const quint64 generation = ++generation_;
    emit queryStarted(start_, end_);
    const GitModulePtr module = gitModule_;
    krel::runOffInterface(
        this,
        [stop, module, since = start_, until = end_] {
            // Works on captured copies alone, because the page's members may change on the
            // interface thread meanwhile.
            return GetRepositoryStatsGitCommand().execute(*module, since, until, stop);
        },
        [this, generation, module](const auto& result) {
            // The module is compared as well, since setGitModule replaces it without raising the
            // generation.
            if (generation != generation_ || !gitModule_ || !(*gitModule_ == *module))
                return;
            // Reached only by the newest query; an outdated one would clear its successor's
            // monitor, which could then no longer be cancelled.
            runningQuery_.reset();
            if (result.ok()) {
                showResult(result.value());
            } else if (result.error().kind == krel::ResultError::Kind::noChanges) {
                showFailure(tr("Not Enough Commits"), tr("Statistics need at least three commits in the chosen period."));
            } else if (result.error().kind != krel::ResultError::Kind::canceled) {
                logError("refresh(): " + result.error().description());
                showFailure(tr("No Statistics"), result.error().description());
            }
        });
}

// Relies on refresh having already brought the fallback page to the front.
void StatisticsPage::showFailure(const QString& title, const QString& message)
{
    fallback_->setTitle(title);
    fallback_->setSubtitle(message);
}

// For the whole history only the label and the popover's dates take the result's bounds. start_
// and end_ are left alone, so the next query is not narrowed to them.
void StatisticsPage::showResult(const RepositoryStats& stats)
{
    // A chosen period stays as chosen (the result starts at its first month); the whole history
    // is named by what it holds.
    if (!start_ || !end_)
        showDateRange(stats.start, stats.end);

    // The same first weekday goes into the text and the painted chart, so that both list the days
    // in one order.
    const Qt::DayOfWeek firstDay = QLocale().firstDayOfWeek();
    const QColor hover = Theme::shared().mergeConflictBorderColor.color(palette());
    const auto line = StatisticsChartData::lineChartJson(
        stats.authorStats, ChartColor{hover.red(), hover.green(), hover.blue()}.hexText());
    const auto pie = StatisticsChartData::pieChartJson(stats.authorStats);
    const auto table = StatisticsChartData::tableJson(stats.authorStats);
    const auto weekDays = StatisticsChartData::weekDayChartJson(stats.commitsByDayOfWeek, firstDay);
    const auto hours = StatisticsChartData::dayHourChartJson(stats.commitsByHourOfDay);
    // All five texts must exist before chartJson_ or a chart is replaced, so that both come from
    // the same result.
    if (!line || !pie || !table || !weekDays || !hours)
        return;
    chartJson_ = ChartJson{*line, *pie, *table, *weekDays, *hours};

    lineChart_->setChart(StatisticsChartData::lineDatasets(stats.authorStats));
    pieChart_->setChart(StatisticsChartData::pieChart(stats.authorStats));
    weekDayChart_->setChart(StatisticsChartData::weekDayChart(stats.commitsByDayOfWeek, firstDay));
    dayHourChart_->setChart(StatisticsChartData::dayHourChart(stats.commitsByHourOfDay));
    const auto rows = StatisticsChartData::table(stats.authorStats);
    // Shrinking the table deletes the surplus rows. setItem takes ownership of the new item and
    // deletes the one it replaces, so the items need no clean-up here.
    authorTable_->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        authorTable_->setItem(row, 0, new QTableWidgetItem(rows[row].name));
        auto* count = new QTableWidgetItem(QString::number(rows[row].count));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        authorTable_->setItem(row, 1, count);
    }
    stack_->setCurrentIndex(1);
    // Emitted last, so that listeners find the charts, the table and chartJson_ already filled.
    emit resultShown();
}

// Becomes null by itself once the popover is deleted, as a QPointer holds it.
DateRangePopover* StatisticsPage::popover() const { return popover_; }

} // namespace krel
