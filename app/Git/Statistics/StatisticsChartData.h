#pragma once

#include "Git/Statistics/RepositoryStats.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace krel {

// An opaque 8-bit sRGB colour of the charts.
struct ChartColor {
    int red = 0, green = 0, blue = 0;
    // "#RRGGBBAA", upper-case, alpha last.
    QString hexText() const;
    friend bool operator==(const ChartColor&, const ChartColor&) = default;
};

// What the five statistics charts show, built from one statistics result, and the JSON texts
// that describe them to a chart library.
namespace StatisticsChartData {

// The commit graph's nine line colours; entry i of a chart uses colour i modulo 9.
const QList<ChartColor>& palette();

struct LineDataset {
    QString label;
    ChartColor color;
    QList<std::pair<QDate, int>> points; // one per month, oldest first
};
struct PieChart {
    QList<int> values;
    QStringList labels;
    QList<ChartColor> colors;
};
struct TableRow {
    QString name;
    int count = 0;
};
struct BarChart {
    QList<int> values;
    QStringList labels;
    ChartColor color;
};

inline constexpr int maximumLineDatasets = 20;

QList<LineDataset> lineDatasets(const QList<AuthorStats>& authors);
PieChart pieChart(const QList<AuthorStats>& authors);
QList<TableRow> table(const QList<AuthorStats>& authors);
// Zero-based day indices (0 Sunday) from `firstDay` on.
QList<int> weekDayOrder(Qt::DayOfWeek firstDay);
BarChart weekDayChart(const std::map<int, int>& commitsByDayOfWeek, Qt::DayOfWeek firstDay);
BarChart dayHourChart(const std::map<int, int>& commitsByHourOfDay);

// `hoverBorderColor` is the theme's colour text for a hovered line.
std::optional<QString> lineChartJson(const QList<AuthorStats>& authors, const QString& hoverBorderColor);
std::optional<QString> pieChartJson(const QList<AuthorStats>& authors);
std::optional<QString> tableJson(const QList<AuthorStats>& authors);
std::optional<QString> weekDayChartJson(const std::map<int, int>& commitsByDayOfWeek, Qt::DayOfWeek firstDay);
std::optional<QString> dayHourChartJson(const std::map<int, int>& commitsByHourOfDay);

} // namespace StatisticsChartData

} // namespace krel
