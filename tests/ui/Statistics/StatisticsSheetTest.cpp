#include "Statistics/DateRangePopover.h"
#include "Statistics/StatisticsPage.h"
#include "Statistics/StatisticsWindow.h"
#include "Widgets/Views/FallbackView.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"
#include "ui/GivenServices.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <algorithm>

namespace krel::test {
namespace {

// A commit on top of HEAD authored at `seconds`, written by hand: git refuses to make one before
// 1970. It was committed a minute later, or in the first minute of 1970, as an import of old
// history is.
void commitAt(TestRepo& repo, const std::string& author, long long seconds)
{
    const std::string tree = repo.git({"mktree"}, "").substr(0, 40);
    const RunResult head = repo.tryGit({"rev-parse", "-q", "--verify", "HEAD"});
    const std::string committed = std::to_string(std::max(seconds, 0LL) + 60);
    const std::string object = "tree " + tree + "\n" + (head.exitCode == 0 ? "parent " + head.out : "") + "author " +
                               author + " " + std::to_string(seconds) + " +0000\ncommitter " + author + " " +
                               committed + " +0000\n\ncommit at " + std::to_string(seconds) + "\n";
    const std::string sha = repo.git({"hash-object", "-t", "commit", "-w", "--stdin"}, object).substr(0, 40);
    repo.git({"update-ref", "HEAD", sha});
}

// "name count" per author, sorted: the author table, and git's shortlog of HEAD.
std::vector<std::string> shownAuthors(const StatisticsPage& page)
{
    std::vector<std::string> authors;
    for (int row = 0; row < page.authorTable()->rowCount(); ++row)
        authors.push_back(page.authorTable()->item(row, 0)->text().toStdString() + " " +
                          page.authorTable()->item(row, 1)->text().toStdString());
    std::sort(authors.begin(), authors.end());
    return authors;
}

std::vector<std::string> gitAuthors(TestRepo& repo, std::vector<std::string> period)
{
    period.insert(period.begin(), {"shortlog", "-sn", "HEAD"});
    std::vector<std::string> authors;
    for (const std::string& line : repo.lines(period)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            authors.push_back(line.substr(tab + 1) + " " + std::to_string(std::stoi(line.substr(0, tab))));
    }
    std::sort(authors.begin(), authors.end());
    return authors;
}

std::string gitDate(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000")).toStdString();
}

class StatisticsSheetTest : public TabTest {};

} // namespace

// git keeps commits made before 1970 in its log and shortlog but prints no date for them: the
// sheet counts them, in their month. A period that starts in the first years after 1970 holds
// the commits git finds for that date.
TEST_F(StatisticsSheetTest, CommitsBefore1970AndPeriodsSoonAfterCountAsGitCountsThem)
{
    giveWindowCommands();
    TestRepo repo;
    commitAt(repo, "Ann <ann@x>", -100000000); // 31 October 1966
    repo.commitAtRawTime("wrapped", "18446744073709548016 +0100"); // an hour before 1970, as git writes it
    commitAt(repo, "Bob <bob@x>", 86400);
    commitAt(repo, "Ann <ann@x>", 3 * 86400 + 3600);
    commitAt(repo, "Cid <cid@x>", 4 * 86400);
    commitAt(repo, "Ann <ann@x>", 5 * 86400);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    window->show();
    window->actions()->action(QStringLiteral("showRepositoryStatisticsSheet"))->trigger();
    StatisticsWindow* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* shown = qobject_cast<StatisticsWindow*>(widget); shown && shown->isVisible())
                sheet = shown;
        return sheet != nullptr;
    }));
    StatisticsPage* page = sheet->statisticsPage();
    QSignalSpy queries(page, &StatisticsPage::queryStarted);
    QSignalSpy results(page, &StatisticsPage::resultShown);
    ASSERT_TRUE(waitFor([&] { return results.count() == 1; }))
        << page->fallbackView()->subtitleLabel()->text().toStdString();
    EXPECT_EQ(shownAuthors(*page), gitAuthors(repo, {}));
    EXPECT_TRUE(page->chartJson()->lineChart.contains("\"t\":\"1966-10-01\"")) << page->chartJson()->lineChart.toStdString();

    QTest::mouseClick(page->dateRangeButton(), Qt::LeftButton);
    ASSERT_TRUE(page->popover());
    page->popover()->startPicker()->setDate(QDate(1970, 1, 3));
    ASSERT_TRUE(waitFor([&] { return results.count() == 2; }))
        << page->fallbackView()->subtitleLabel()->text().toStdString();
    ASSERT_EQ(queries.count(), 2);
    const auto since = queries[1][0].value<std::optional<QDateTime>>();
    const auto until = queries[1][1].value<std::optional<QDateTime>>();
    ASSERT_TRUE(since && until);
    EXPECT_EQ(shownAuthors(*page), gitAuthors(repo, {"--since=" + gitDate(*since), "--until=" + gitDate(*until)}));
    sheet->submitButton->click();
}

} // namespace krel::test
