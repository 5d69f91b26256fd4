/*
 * Turns author statistics and counts per weekday or hour into chart data, parses the resulting
 * JSON again and checks its content. Parsing first means the tests do not depend on spacing or key
 * order, and it shows that quotes and non-ASCII letters in names are escaped correctly.
 */
#include "Git/Statistics/StatisticsChartData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace krel;

namespace {

// Author i has 100 - i commits, so the list is already sorted from most to fewest. Each has two
// points, the second with 0 commits, to show that empty periods are kept.
QList<AuthorStats> chartAuthors(int count)
{
    QList<AuthorStats> authors;
    for (int i = 0; i < count; ++i)
        authors.append({QStringLiteral("Author \"%1\" é").arg(i), 100 - i,
                        {{QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 100 - i},
                         {QDateTime(QDate(2024, 2, 1), QTime(0, 0)), 0}}});
    return authors;
}

// A missing text is reported as a failure and then parsed as an empty string, so the test goes on
// without reading an empty optional. An array or an object comes back in one common type.
QJsonValue parsedJson(const std::optional<QString>& text)
{
    EXPECT_TRUE(text.has_value());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.value_or(QString()).toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

TEST(StatisticsChartData, TwentyFiveAuthorsGiveTwentyLinesAndEveryPieAndTableRow)
{
    using namespace StatisticsChartData;
    const QList<AuthorStats> authors = chartAuthors(25);
    const QJsonArray lines = parsedJson(lineChartJson(authors, "#FF0000FF")).toArray();
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[9].toObject()["borderColor"].toString(), palette()[0].hexText());
    EXPECT_EQ(lines[0].toObject()["label"].toString(), authors[0].name);
    EXPECT_EQ(lines[0].toObject()["hoverBorderColor"].toString(), "#FF0000FF");
    EXPECT_EQ(lines[0].toObject()["borderWidth"].toDouble(), 1.5);
    // The default of true makes the check fail if the key is missing. The -1 passed to toInt
    // further down serves the same purpose where 0 is expected.
    EXPECT_FALSE(lines[0].toObject()["fill"].toBool(true));
    const QJsonArray points = lines[3].toObject()["data"].toArray();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[1].toObject()["t"].toString(), "2024-02-01");
    EXPECT_EQ(points[1].toObject()["y"].toInt(-1), 0);

    const QJsonObject pie = parsedJson(pieChartJson(authors)).toObject();
    const QJsonObject pieData = pie["datasets"].toArray()[0].toObject();
    // The limit of 20 applies to the line chart; pie and table keep all 25 authors.
    EXPECT_EQ(pieData["data"].toArray().size(), 25);
    EXPECT_EQ(pie["labels"].toArray().size(), 25);
    EXPECT_EQ(pieData["backgroundColor"].toArray()[18].toString(), palette()[0].hexText());
    EXPECT_EQ(pieData["borderWidth"].toInt(-1), 0);

    const QJsonArray table = parsedJson(tableJson(authors)).toArray();
    ASSERT_EQ(table.size(), 25);
    EXPECT_EQ(table[24].toObject()["name"].toString(), authors[24].name);
    // The last author has index 24, hence 100 - 24 = 76 commits.
    EXPECT_EQ(table[24].toObject()["count"].toInt(), 76);
}

TEST(StatisticsChartData, WeekDaysFollowTheFirstDayAndHoursAreComplete)
{
    using namespace StatisticsChartData;
    // Key 0 is Sunday and 6 is Saturday. The days 2 to 5 are left out on purpose and must show up
    // as 0.
    const std::map<int, int> days{{0, 4}, {1, 2}, {6, 1}};
    struct Case {
        Qt::DayOfWeek firstDay;
        QList<int> order;
        QStringList labels;
        QList<int> values;
    };
    // Order, labels and values have to shift together. With Monday first, Sunday's 4 moves from
    // the front to the end: 2, 0, 0, 0, 0, 1, 4.
    for (const Case& c : {Case{Qt::Sunday, {0, 1, 2, 3, 4, 5, 6}, {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
                               {4, 2, 0, 0, 0, 0, 1}},
                          Case{Qt::Monday, {1, 2, 3, 4, 5, 6, 0}, {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
                               {2, 0, 0, 0, 0, 1, 4}}}) {
        EXPECT_EQ(weekDayOrder(c.firstDay), c.order);
        const QJsonObject json = parsedJson(weekDayChartJson(days, c.firstDay)).toObject();
        EXPECT_EQ(json["labels"].toVariant().toStringList(), c.labels);
        const QJsonObject dataset = json["datasets"].toArray()[0].toObject();
        EXPECT_EQ(dataset["data"].toVariant().toList().size(), 7);
        EXPECT_EQ(weekDayChart(days, c.firstDay).values, c.values);
        EXPECT_EQ(dataset["backgroundColor"].toString(), "#1CADF8FF");
    }
    const BarChart hours = dayHourChart({{23, 5}});
    // One recorded hour still gives 24 bars, and so does the empty map in the last check.
    EXPECT_EQ(hours.values.size(), 24);
    EXPECT_EQ(hours.values[23], 5);
    EXPECT_EQ(hours.labels.front(), "0");
    EXPECT_EQ(parsedJson(dayHourChartJson({})).toObject()["labels"].toArray().size(), 24);
}
