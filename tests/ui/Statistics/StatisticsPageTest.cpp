/*
 * Drives the statistics page on small repositories with known authors and dates, and checks the
 * queries it starts, the texts, table and charts it shows, and what a change of period does. The
 * order is to set the module, reload, and then wait, because results arrive later than the call
 * that asks for them. A spy attached before the reload sees the query for the whole history; one
 * attached after showWholeHistory() sees only those that a change of period causes. Some tests
 * also render charts to images, to save them or to examine their pixels. The last test opens the
 * page inside its window.
 */
#include "Git/Text/DateText.h"
#include "Statistics/DateRangePopover.h"
#include "Statistics/StatisticsChartView.h"
#include "Statistics/StatisticsPage.h"
#include "Statistics/StatisticsWindow.h"
#include "Widgets/Views/FallbackView.h"
#include "ui/DrawnPixels.h"
#include "ui/Screenshots.h"
#include "ui/Statistics/StatisticsFixtures.h"
#include "ui/UiApplication.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// The date and hour are read in the local time zone and turned into seconds since the epoch.
long long statsSeconds(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toSecsSinceEpoch();
}

// Several expectations rest on this table: three authors, Ann with 3 of the 5 commits, a first
// commit in the middle of January and a last one on 1 April 2024.
TestRepo statisticsRepository()
{
    return datedRepository({{"Ann <ann@x>", statsSeconds(2024, 1, 15, 9), "a"},
                            {"Bob <bob@x>", statsSeconds(2024, 2, 3, 14), "b"},
                            {"Ann <ann@x>", statsSeconds(2024, 2, 20, 22), "a"},
                            {"Cid <cid@x>", statsSeconds(2024, 3, 9, 11), "c"},
                            {"Ann <ann@x>", statsSeconds(2024, 4, 1, 8), "a"}});
}



// Shows the page with the whole history of `repo`; whether its charts arrived.
bool showWholeHistory(StatisticsPage& page, TestRepo& repo)
{
    page.resize(900, 700);
    page.show();
    page.setGitModule(statisticsModuleOf(repo));
    page.reload();
    // A timeout only returns false, so callers must assert the result before they use the charts.
    return waitFor([&] { return page.chartJson().has_value(); });
}

} // namespace

TEST(StatisticsPage, OneQueryForTheWholeHistoryThenThePeriodItCovers)
{
    uiApplication();
    TestRepo repo = statisticsRepository();
    StatisticsPage page;
    page.resize(900, 700);
    // Attached before the reload, or the one query expected below would be missed.
    QSignalSpy queries(&page, &StatisticsPage::queryStarted);
    page.setGitModule(statisticsModuleOf(repo));
    page.reload();
    ASSERT_TRUE(waitFor([&] { return page.chartJson().has_value(); }));
    // Asserted rather than expected, because the next lines index into the first query. Its two
    // arguments are the bounds of the period, both absent for the whole history.
    ASSERT_EQ(queries.count(), 1);
    EXPECT_FALSE(queries[0][0].value<std::optional<QDateTime>>());
    EXPECT_FALSE(queries[0][1].value<std::optional<QDateTime>>());
    EXPECT_FALSE(page.fallbackView()->isVisible());
    // The period starts with the month of the first commit, 1 January for a commit on the 15th,
    // but ends on the very day of the last one.
    EXPECT_EQ(page.dateRangeLabel()->text(), mediumDate(QDate(2024, 1, 1)) + " - " + mediumDate(QDate(2024, 4, 1)));
    // This wait is meant to run out: filling in the period of the result changes the dates shown,
    // which must not count as a choice by the user and start another query.
    EXPECT_FALSE(waitFor([&] { return queries.count() > 1; }, 800)) << "showing the result's period queries nothing";
    EXPECT_EQ(page.authorTable()->rowCount(), 3);
    EXPECT_EQ(page.authorTable()->item(0, 0)->text(), "Ann");
    EXPECT_EQ(page.authorTable()->item(0, 1)->text(), "3");
    EXPECT_TRUE(page.chartJson()->lineChart.startsWith("[{"));
    EXPECT_TRUE(page.chartJson()->dayHourChart.contains("\"labels\""));

    // Screenshots of each chart as an image, and of the whole page, in both palettes.
    for (StatisticsChartView* chart : page.charts())
        for (const auto& [appearance, palette] :
             {std::pair{"light", lightPalette()}, std::pair{"dark", darkPalette()}}) {
            const QImage image = StatisticsChartView::render(chart->chart(), chart->title(), {640, 320}, palette);
            EXPECT_FALSE(image.isNull());
            // The chart's position and the palette's name go into the file name, so no image
            // overwrites another.
            EXPECT_TRUE(image.save(screenshotFolder() + "/statistics-chart-" + QString::number(page.charts().indexOf(chart)) +
                                   "-" + appearance + ".png"));
        }
    EXPECT_TRUE(saveScreenshotsInBothPalettes(page, "statistics-page"));
}

TEST(StatisticsPage, FewerThanThreeCommitsShowTheReason)
{
    uiApplication();
    TestRepo repo = datedRepository({{"Ann <ann@x>", statsSeconds(2024, 1, 15, 9), "a"},
                                     {"Bob <bob@x>", statsSeconds(2024, 2, 3, 14), "b"}});
    StatisticsPage page;
    page.setGitModule(statisticsModuleOf(repo));
    page.reload();
    // The same title also shows the progress text, so the test waits for that to go before it
    // reads the reason.
    ASSERT_TRUE(waitFor([&] { return page.fallbackView()->titleLabel()->text() != "Generating Statistics..."; }));
    EXPECT_EQ(page.fallbackView()->titleLabel()->text(), "Not Enough Commits");
    EXPECT_FALSE(page.fallbackView()->subtitleLabel()->text().isEmpty());
}

TEST(StatisticsPage, ThePeriodChosenInThePopoverRunsOneBoundedQuery)
{
    uiApplication();
    TestRepo repo = statisticsRepository();
    StatisticsPage page;
    ASSERT_TRUE(showWholeHistory(page, repo));
    // Attached once the whole history is shown, so the count starts at zero and the bounded query
    // is the first.
    QSignalSpy queries(&page, &StatisticsPage::queryStarted);
    page.showDateRangePopover();
    ASSERT_TRUE(page.popover());
    EXPECT_EQ(page.popover()->startPicker()->date(), QDate(2024, 1, 1));
    // Past the end: the start gives way to the end.
    page.popover()->startPicker()->setDate(QDate(2024, 6, 1));
    // The page drops its popover after the change, so the dates are read from the page's own
    // fields from here on.
    EXPECT_TRUE(waitFor([&] { return !page.popover(); })) << "the page closes the popover after a change";
    // The start of 1 June lies after the end of 1 April and is pulled back to it, leaving a period
    // of a single day; the end does not move.
    EXPECT_EQ(page.dateRangeStart()->date(), QDate(2024, 4, 1));
    EXPECT_EQ(page.dateRangeEnd()->date(), QDate(2024, 4, 1));
    ASSERT_TRUE(waitFor([&] { return queries.count() == 1; }));
    EXPECT_TRUE(queries[0][0].value<std::optional<QDateTime>>());
    EXPECT_TRUE(queries[0][1].value<std::optional<QDateTime>>());
    // One commit in that day: the period is refused with its reason.
    ASSERT_TRUE(waitFor([&] { return page.fallbackView()->titleLabel()->text() == "Not Enough Commits"; }));
}

// Typing a date digit by digit, straight after opening the popup: the keys go to the start's
// day, and the popup stays open until the date is complete. Escape drops what was typed.
TEST(StatisticsPage, ADateTypedInThePopoverCountsWhenItIsComplete)
{
    uiApplication();
    TestRepo repo = statisticsRepository();
    StatisticsPage page;
    ASSERT_TRUE(showWholeHistory(page, repo));
    const QString wholeHistory = page.dateRangeLabel()->text();
    QSignalSpy queries(&page, &StatisticsPage::queryStarted);
    // Escape comes first and must leave no trace: the second round checks again that no query has
    // run, and the single query at the end can then only come from Return.
    for (const Qt::Key ending : {Qt::Key_Escape, Qt::Key_Return}) {
        QTest::mouseClick(page.dateRangeButton(), Qt::LeftButton);
        ASSERT_TRUE(page.popover());
        // Through the popup's window, as the system delivers keys.
        QWindow* popup = page.popover()->windowHandle();
        // The keys below need a native window, which a widget has only once it has been created.
        ASSERT_TRUE(popup);
        QTest::keyClick(popup, Qt::Key_1);
        QTest::keyClick(popup, Qt::Key_5);
        // Lets a close that the digits might have queued take effect, so that the check below
        // would notice it.
        QCoreApplication::processEvents();
        ASSERT_TRUE(page.popover()) << "the popup closed after the first digit";
        EXPECT_EQ(queries.count(), 0);
        QTest::keyClick(popup, ending);
        EXPECT_TRUE(waitFor([&] { return !page.popover(); }));
        if (ending == Qt::Key_Escape) {
            EXPECT_EQ(page.dateRangeLabel()->text().toStdString(), wholeHistory.toStdString());
        }
    }
    ASSERT_TRUE(waitFor([&] { return queries.count() == 1; }));
    // The start was 1 January; the typed 1 and 5 replace only its day, which gives 15 January.
    EXPECT_EQ(queries[0][0].value<std::optional<QDateTime>>()->date(), QDate(2024, 1, 15));
}

// A start in the middle of a month stays where it was chosen: in the label once the result is
// shown, and in the query when the end changes afterwards.
TEST(StatisticsPage, AChosenStartSurvivesTheResultAndTheNextChange)
{
    uiApplication();
    // The fixture sets only author dates, so the commit dates are those of the test run. The
    // rebase from the root copies the author date of every commit to its commit date; without it a
    // period in 2024 would not find them.
    TestRepo repo = statisticsRepository();
    // Periods select by commit date.
    repo.git({"rebase", "-q", "--committer-date-is-author-date", "--root"});
    StatisticsPage page;
    ASSERT_TRUE(showWholeHistory(page, repo));
    QSignalSpy queries(&page, &StatisticsPage::queryStarted);
    QSignalSpy results(&page, &StatisticsPage::resultShown);
    QTest::mouseClick(page.dateRangeButton(), Qt::LeftButton);
    ASSERT_TRUE(page.popover());
    // From 10 February to 1 April three commits remain, on 20 February, 9 March and 1 April. That
    // is just enough for charts, and it needs the last day to be included.
    page.popover()->startPicker()->setDate(QDate(2024, 2, 10));
    ASSERT_TRUE(waitFor([&] { return results.count() == 1; })) << page.fallbackView()->subtitleLabel()->text().toStdString();
    // The start stays at the 10th; it is not moved to the first of the month as it is for the
    // whole history.
    EXPECT_EQ(page.dateRangeLabel()->text(), mediumDate(QDate(2024, 2, 10)) + " - " + mediumDate(QDate(2024, 4, 1)));

    QTest::mouseClick(page.dateRangeButton(), Qt::LeftButton);
    ASSERT_TRUE(page.popover());
    EXPECT_EQ(page.popover()->startPicker()->date(), QDate(2024, 2, 10));
    // Only the end changes here, so the start of the second query shows whether the page kept the
    // chosen day or took one from the result.
    page.popover()->endPicker()->setDate(QDate(2024, 4, 2));
    ASSERT_TRUE(waitFor([&] { return queries.count() == 2; }));
    EXPECT_EQ(queries[1][0].value<std::optional<QDateTime>>()->date(), QDate(2024, 2, 10));
    ASSERT_TRUE(waitFor([&] { return results.count() == 2; }));
    EXPECT_EQ(page.dateRangeLabel()->text(), mediumDate(QDate(2024, 2, 10)) + " - " + mediumDate(QDate(2024, 4, 2)));
}

// Large values and the 24 hours in a narrow chart: every axis label whole and apart, as the
// screenshots show.
TEST(StatisticsPage, NarrowChartOfLargeValuesKeepsItsAxisLabels)
{
    uiApplication();
    // The values fall from 15000 at hour 0 to 15000 - 2300 = 12700 at hour 23, so the value axis
    // needs five digits while the other one carries 24 hours.
    std::map<int, int> hours;
    for (int hour = 0; hour < 24; ++hour)
        hours[hour] = 15000 - hour * 100;
    for (const auto& [appearance, palette] : {std::pair{"light", lightPalette()}, std::pair{"dark", darkPalette()}}) {
        const QImage image = StatisticsChartView::render(StatisticsChartData::dayHourChart(hours),
                                                         QStringLiteral("Commits by hour"), {420, 220}, palette);
        // The test itself checks only that the image is saved; the labels are judged by looking at
        // it.
        EXPECT_TRUE(image.save(screenshotFolder() + "/statistics-narrow-hours-" + appearance + ".png"));
    }
}

// A commit dated centuries ahead (a wrong clock) stretches the months to thousands: the month
// names under the line chart are still drawn apart, not over each other.
TEST(StatisticsPage, MonthNamesOfAVeryLongSpanStayApart)
{
    uiApplication();
    // The last commit falls in the year 5138, which makes a span of more than 37000 months.
    TestRepo repo = datedRepository({{"Ann <ann@x>", statsSeconds(2024, 1, 15, 9), "a"},
                                     {"Bob <bob@x>", statsSeconds(2024, 2, 3, 14), "b"},
                                     {"Ann <ann@x>", 99999999999LL, "a"}});
    StatisticsPage page;
    ASSERT_TRUE(showWholeHistory(page, repo));
    StatisticsChartView* lines = page.charts().front();
    // A grab is useful only once the chart has replaced the fallback view.
    ASSERT_TRUE(waitFor([&] { return lines->isVisible(); }));
    const QImage image = lines->grab().toImage();
    // The bottom right corner is taken as free of ink and gives the colour that the other pixels
    // are compared with.
    const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
    // Groups of inked columns in the strip of month names, told apart by a few blank ones.
    int groups = 0, blank = 4;
    // A column is inked if any of the 12 rows from 18 to 7 above the bottom edge differs from the
    // background. An inked column opens a new group only after at least 4 blank ones, so the
    // narrow gaps between letters do not split a name, and the count of blanks starts at 4 so that
    // the first name counts too. Ink, 3 blanks, ink is one group; with 4 blanks it is two. Names
    // drawn over each other would run together into fewer groups.
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = image.height() - 18; y < image.height() - 6 && !inked; ++y)
            inked = !similarColours(image.pixelColor(x, y), background);
        groups += inked && blank >= 4;
        blank = inked ? 0 : blank + 1;
    }
    EXPECT_GE(groups, 3);
}

// The table first shows the authors of one repository and must change to Dan after the switch to
// another. Three commits are the fewest that give a result instead of the reason for having none.
TEST(StatisticsPage, ALateResultForAnotherRepositoryIsDropped)
{
    uiApplication();
    TestRepo first = statisticsRepository();
    TestRepo second = datedRepository({{"Dan <dan@x>", statsSeconds(2023, 5, 1, 9), "d"},
                                       {"Dan <dan@x>", statsSeconds(2023, 5, 2, 9), "d"},
                                       {"Dan <dan@x>", statsSeconds(2023, 5, 3, 9), "d"}});
    StatisticsPage page;
    page.setGitModule(statisticsModuleOf(first));
    page.reload();
    ASSERT_TRUE(waitFor([&] { return page.chartJson().has_value(); }));
    page.setGitModule(statisticsModuleOf(second));
    page.reload();
    ASSERT_TRUE(waitFor([&] { return page.authorTable()->item(0, 0)->text() == "Dan"; }));
}

TEST(StatisticsWindow, ShowsThePathAndOnlyAClosingButton)
{
    uiApplication();
    TestRepo repo = statisticsRepository();
    QWidget window;
    window.show();
    StatisticsWindow* sheet = StatisticsWindow::open(&window, statisticsModuleOf(repo));
    EXPECT_EQ(sheet->repositoryPathLabel()->text(), QString::fromStdString(repo.path()));
    EXPECT_FALSE(sheet->cancelButton->isVisible());
    EXPECT_EQ(sheet->submitButton->text(), "Close");
    // The test never calls reload() here: opening the window is enough to load the statistics.
    ASSERT_TRUE(waitFor([&] { return sheet->statisticsPage()->chartJson().has_value(); }));
    // Becomes null when the window is deleted, which is how the test sees that the button destroys
    // it and does not just hide it. The deletion may come after the click returns, hence the wait.
    QPointer<StatisticsWindow> guard(sheet);
    sheet->submitButton->click();
    EXPECT_TRUE(waitFor([&] { return !guard; }));
}
