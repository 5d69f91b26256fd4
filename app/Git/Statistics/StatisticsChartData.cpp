/*
 * Converts commit statistics into values ready for charts, and those into compact JSON text for a
 * line chart, a pie chart, two bar charts and a table. Each public JSON function first calls the
 * function that builds the plain values and then only serialises them, so the selection, order and
 * colours are decided in one place. Authors get colours by their position in the list, so the line
 * and pie charts agree on an author's colour only when given the same order.
 */
#include "Git/Statistics/StatisticsChartData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace krel {

namespace StatisticsChartData {

namespace {

std::optional<QString> compact(const QJsonDocument& document) { return QString::fromUtf8(document.toJson(QJsonDocument::Compact)); }

QJsonArray colorTexts(const QList<ChartColor>& colors)
{
    QJsonArray texts;
    for (const ChartColor& color : colors)
        texts.append(color.hexText());
    return texts;
}

QJsonArray numbers(const QList<int>& values)
{
    QJsonArray array;
    for (const int value : values)
        array.append(value);
    return array;
}

// Shared by both bar charts: a single dataset in one colour, whose values belong to the labels by
// position, so both lists need the same length.
std::optional<QString> barChartJson(const BarChart& chart)
{
    const QString color = chart.color.hexText();
    const QJsonObject dataset{{"data", numbers(chart.values)},
                              {"backgroundColor", color},
                              {"borderColor", color},
                              {"borderWidth", 0}};
    return compact(QJsonDocument(QJsonObject{{"datasets", QJsonArray{dataset}},
                                             {"labels", QJsonArray::fromStringList(chart.labels)}}));
}

} // namespace

// The order matters: authors take these nine colours by position, and both bar charts use entry 5,
// {28, 173, 248}.
const QList<ChartColor>& palette()
{
    static const QList<ChartColor> colors{{255, 149, 2},  {255, 204, 0},   {255, 59, 48},
                                          {162, 132, 94}, {100, 218, 56},  {28, 173, 248},
                                          {203, 115, 225}, {142, 142, 145}, {255, 41, 104}};
    return colors;
}

QList<LineDataset> lineDatasets(const QList<AuthorStats>& authors)
{
    QList<LineDataset> datasets;
    // Authors beyond the maximum get no line, so the order of the list decides who is drawn.
    // Colours repeat after nine: the author at index 9 would share the colour of the one at index
    // 0.
    for (qsizetype i = 0; i < authors.size() && i < maximumLineDatasets; ++i) {
        LineDataset dataset{authors[i].name, palette()[i % palette().size()], {}};
        for (const auto& [month, count] : authors[i].commitsByDate)
            dataset.points.append({month.date(), count});
        datasets.append(std::move(dataset));
    }
    return datasets;
}

// Takes all authors, without the limit of the line chart. The three lists run in parallel, one
// element per author.
PieChart pieChart(const QList<AuthorStats>& authors)
{
    PieChart chart;
    for (qsizetype i = 0; i < authors.size(); ++i) {
        chart.values.append(authors[i].totalCommits);
        chart.labels.append(authors[i].name);
        chart.colors.append(palette()[i % palette().size()]);
    }
    return chart;
}

QList<TableRow> table(const QList<AuthorStats>& authors)
{
    QList<TableRow> rows;
    for (const AuthorStats& author : authors)
        rows.append({author.name, author.totalCommits});
    return rows;
}

QList<int> weekDayOrder(Qt::DayOfWeek firstDay)
{
    QList<int> order;
    // The remainder turns Sunday from 7 into 0, the numbering of the statistics. With Saturday (6)
    // first, the order is 6, 0, 1, 2, 3, 4, 5.
    const int first = int(firstDay) % 7; // Qt counts Monday 1 … Sunday 7
    for (int i = 0; i < 7; ++i)
        order.append((first + i) % 7);
    return order;
}

BarChart weekDayChart(const std::map<int, int>& commitsByDayOfWeek, Qt::DayOfWeek firstDay)
{
    // Indexed by day number, Sunday being 0, and not by the position of the bar.
    static const QStringList names{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    BarChart chart{{}, {}, palette()[5]};
    for (const int day : weekDayOrder(firstDay)) {
        const auto found = commitsByDayOfWeek.find(day);
        // Days without commits are missing from the map but still need a bar, so they become 0.
        chart.values.append(found == commitsByDayOfWeek.end() ? 0 : found->second);
        chart.labels.append(names[day]);
    }
    return chart;
}

BarChart dayHourChart(const std::map<int, int>& commitsByHourOfDay)
{
    BarChart chart{{}, {}, palette()[5]};
    // Walks the hours and not the map, so there are 24 bars even for a period without commits.
    for (int hour = 0; hour < 24; ++hour) {
        const auto found = commitsByHourOfDay.find(hour);
        chart.values.append(found == commitsByHourOfDay.end() ? 0 : found->second);
        chart.labels.append(QString::number(hour));
    }
    return chart;
}

std::optional<QString> lineChartJson(const QList<AuthorStats>& authors, const QString& hoverBorderColor)
{
    QJsonArray datasets;
    for (const LineDataset& dataset : lineDatasets(authors)) {
        QJsonArray points;
        // Each point carries its own date, the day part of the month's first instant, such as
        // "2024-03-01"; months with 0 commits are points too.
        for (const auto& [month, count] : dataset.points)
            points.append(QJsonObject{{"t", month.toString(QStringLiteral("yyyy-MM-dd"))}, {"y", count}});
        const QString color = dataset.color.hexText();
        datasets.append(QJsonObject{{"label", dataset.label},
                                    {"hoverBorderColor", hoverBorderColor},
                                    {"hoverBorderWidth", 2},
                                    {"pointHoverRadius", 1},
                                    {"backgroundColor", color},
                                    {"borderColor", color},
                                    {"fill", false},
                                    {"borderWidth", 1.5},
                                    {"pointRadius", 1},
                                    {"data", points}});
    }
    // This is a bare array of datasets, unlike the bar and pie texts, which are objects with
    // "datasets" and "labels". Without authors it is "[]".
    return compact(QJsonDocument(datasets));
}

std::optional<QString> pieChartJson(const QList<AuthorStats>& authors)
{
    const PieChart chart = pieChart(authors);
    // A list with one colour per slice, where the bar charts give one colour for the whole
    // dataset.
    const QJsonArray colors = colorTexts(chart.colors);
    const QJsonObject dataset{
        {"data", numbers(chart.values)}, {"backgroundColor", colors}, {"borderColor", colors}, {"borderWidth", 0}};
    return compact(QJsonDocument(QJsonObject{{"datasets", QJsonArray{dataset}},
                                             {"labels", QJsonArray::fromStringList(chart.labels)}}));
}

std::optional<QString> tableJson(const QList<AuthorStats>& authors)
{
    QJsonArray rows;
    for (const TableRow& row : table(authors))
        rows.append(QJsonObject{{"name", row.name}, {"count", row.count}});
    return compact(QJsonDocument(rows));
}

std::optional<QString> weekDayChartJson(const std::map<int, int>& commitsByDayOfWeek, Qt::DayOfWeek firstDay)
{
    // The first day only rotates the bars; the counts stay with their days.
    return barChartJson(weekDayChart(commitsByDayOfWeek, firstDay));
}

std::optional<QString> dayHourChartJson(const std::map<int, int>& commitsByHourOfDay)
{
    return barChartJson(dayHourChart(commitsByHourOfDay));
}

} // namespace StatisticsChartData

QString ChartColor::hexText() const
{
    // Two digits per channel with the alpha last and fully opaque: {255, 149, 2} gives
    // "#FF9502FF".
    return QString::asprintf("#%02X%02X%02X%02X", red, green, blue, 255);
}

} // namespace krel
