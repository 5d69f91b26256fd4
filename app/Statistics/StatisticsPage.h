#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Statistics/RepositoryStats.h"
#include "platform/DelayedAction.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace krel {

class DateRangePopover;
class FallbackView;
class StatisticsChartView;
class JobMonitor;

// A repository's commit activity in a period: commits per author over the months, each author's
// share and count, commits per weekday and per hour. The host sets the module and calls reload();
// the numbers are computed off the interface thread, 0.4 s after the last change.
class StatisticsPage : public QWidget {
    Q_OBJECT
public:
    // The texts a chart library would take, kept beside the painted charts.
    struct ChartJson {
        QString lineChart, pieChart, table, weekDayChart, dayHourChart;
    };

    explicit StatisticsPage(QWidget* parent = nullptr);
    ~StatisticsPage() override;

    void setGitModule(krel::GitModulePtr gitModule);
    const krel::GitModulePtr& gitModule() const { return gitModule_; }
    // Back to the whole history.
    void reload();
    // The period the statistics count: shown at once, counted after the quiet time.
    void setDateRange(std::optional<QDateTime> start, std::optional<QDateTime> end);
    void showDateRangePopover();

    const std::optional<QDateTime>& dateRangeStart() const { return start_; }
    const std::optional<QDateTime>& dateRangeEnd() const { return end_; }
    const std::optional<ChartJson>& chartJson() const { return chartJson_; }
    FallbackView* fallbackView() const { return fallback_; }
    QLabel* dateRangeLabel() const { return dateRangeLabel_; }
    QPushButton* dateRangeButton() const { return dateRangeButton_; }
    DateRangePopover* popover() const;
    QList<StatisticsChartView*> charts() const;
    QTableWidget* authorTable() const { return authorTable_; }

signals:
    // A statistics query started for that period (absent bounds are open).
    void queryStarted(std::optional<QDateTime> since, std::optional<QDateTime> until);
    void resultShown();

private:
    void refresh();
    void showResult(const krel::RepositoryStats& stats);
    void showFailure(const QString& title, const QString& message);
    void showDateRange(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end);

    krel::GitModulePtr gitModule_;
    std::optional<QDateTime> start_;
    std::optional<QDateTime> end_;
    // What the label names and the popover opens with.
    QDate shownStart_;
    QDate shownEnd_;
    krel::DelayedAction<void> refreshStats_;
    std::shared_ptr<krel::JobMonitor> runningQuery_;
    quint64 generation_ = 0;
    std::optional<ChartJson> chartJson_;

    QLabel* dateRangeLabel_;
    QPushButton* dateRangeButton_;
    QStackedWidget* stack_;
    FallbackView* fallback_;
    StatisticsChartView* lineChart_;
    StatisticsChartView* pieChart_;
    StatisticsChartView* weekDayChart_;
    StatisticsChartView* dayHourChart_;
    QTableWidget* authorTable_;
    QPointer<DateRangePopover> popover_;
};

} // namespace krel
