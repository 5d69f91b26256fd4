#pragma once

#include "Git/Statistics/StatisticsChartData.h"

#include <QImage>
#include <QWidget>

#include <variant>

namespace krel {

// One of the statistics charts painted from its chart data: commits per author over the months
// (lines), each author's share (pie), or commits per weekday or hour (bars).
class StatisticsChartView : public QWidget {
    Q_OBJECT
public:
    using Chart = std::variant<std::monostate, QList<krel::StatisticsChartData::LineDataset>, krel::StatisticsChartData::PieChart,
                               krel::StatisticsChartData::BarChart>;

    explicit StatisticsChartView(QString title, QWidget* parent = nullptr);

    void setChart(Chart chart);
    const Chart& chart() const { return chart_; }
    const QString& title() const { return title_; }

    // The chart as an image of that size, in the palette's colours.
    static QImage render(const Chart& chart, const QString& title, QSize size, const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    Chart chart_;
};

} // namespace krel
