/*
 * Loads real repositories into the details page and compares its fields, remotes and readme with
 * git's answers and the committed text. The page loads in the background, so the tests select an
 * entry through a helper that waits for detailsLoaded before anything is read. Further cases are a
 * linked worktree, a folder that does not exist, two selections in quick succession and the button
 * that reveals the folder.
 */
#include "Statistics/Overview/ReadmeBrowser.h"
#include "Statistics/Overview/RepositoryDetailsPage.h"
#include "Statistics/StatisticsPage.h"
#include "Widgets/Views/FallbackView.h"
#include "ui/Commands/RecordingFileManager.h"
#include "ui/Statistics/StatisticsFixtures.h"
#include "ui/UiApplication.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

RepositoryDetailsPage::Entry detailsEntry(const std::string& path) { return {QString::fromStdString(path), {}, {}}; }

// The spy is made before the entry is shown, so that a signal sent at once is not lost. It is new
// for each call, so the load of an earlier entry does not count.
bool showDetailsAndWait(RepositoryDetailsPage& page, const RepositoryDetailsPage::Entry& entry)
{
    QSignalSpy loaded(&page, &RepositoryDetailsPage::detailsLoaded);
    page.show(entry);
    return waitFor([&] { return loaded.count() > 0; });
}

} // namespace

TEST(RepositoryDetailsPage, CountsAgreeWithGitAndTheReadmeRunsAndLoadsNothing)
{
    uiApplication();
    // The readme's images point at this local server, which answers nothing. An attempt to load
    // one would show as a waiting connection.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const std::string image = "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/i.png";
    TestRepo repo;
    repo.commitFile("README.md",
                    "# Title\n\n<script>document.title='x'</script>\n\n<img src=\"" + image +
                        "\" onerror=\"alert(1)\">\n\n![remote](" + image + ")\n\n[site](https://example.org)\n",
                    "readme");
    repo.commitFile("a.txt", "1", "a");
    repo.branch("other");
    repo.commitFile("b.txt", "1", "b");
    repo.write("a.txt", "changed");
    repo.write("untracked.txt", "new");
    repo.git({"remote", "add", "origin", "https://github.com/owner/project.git"});

    RepositoryDetailsPage page;
    page.resize(800, 700);
    // The page's own show(entry) hides the show() of QWidget, hence the qualified call. Without it
    // the page and its children would not count as visible.
    page.QWidget::show();
    ASSERT_TRUE(showDetailsAndWait(page, detailsEntry(repo.path())));
    EXPECT_FALSE(page.fallbackView()->isVisible());
    EXPECT_EQ(page.commitNumberField()->text().toStdString(),
              splitLines(repo.git({"rev-list", "--all", "--count"})).at(0));
    // Untracked files count as the tab's "Local Changes" counts them.
    EXPECT_EQ(page.statusField()->text().toInt(), int(repo.lines({"status", "--porcelain", "-uall"}).size()));
    // The two are the changed a.txt and untracked.txt.
    EXPECT_EQ(page.statusField()->text(), "2");
    // -1 stands for a line that git did not print, which lets the comparison of the size fail.
    long long sizePack = -1;
    for (const std::string& line : repo.lines({"count-objects", "-v"}))
        if (line.rfind("size-pack: ", 0) == 0)
            sizePack = std::stoll(line.substr(11));
    long long looseSize = -1;
    for (const std::string& line : repo.lines({"count-objects", "-v"}))
        if (line.rfind("size: ", 0) == 0)
            looseSize = std::stoll(line.substr(6));
    // git counts in KiB, hence the factor of 1024. A new repository has no packs, so size-pack is
    // 0 and the size of the loose objects is expected instead.
    EXPECT_EQ(page.sizeField()->text(), QLocale().formattedDataSize((sizePack ? sizePack : looseSize) * 1024));
    EXPECT_NE(page.firstCommitField()->text(), "--");
    ASSERT_EQ(page.remotes().size(), 1);
    EXPECT_EQ(page.remotes()[0].name(), "origin");
    EXPECT_EQ(page.nameField()->text(), QString::fromStdString(repo.path()).section('/', -1));

    // Raw HTML is shown as text, never run, and nothing is fetched.
    const QString shown = page.readmeView()->toPlainText();
    EXPECT_TRUE(shown.contains("<script>")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("onerror"));
    // Lets queued work run first, so that a request put off to the event loop would be started;
    // the wait of 300 ms below then catches a late one.
    QApplication::processEvents();
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_FALSE(server.waitForNewConnection(300));
    EXPECT_EQ(page.readmeView()->contextMenuPolicy(), Qt::NoContextMenu);

    // Statistics mode hands the repository to the statistics view.
    page.findChildren<QPushButton*>().at(1)->click();
    EXPECT_EQ(page.statisticsPage()->gitModule(), page.gitModule());
}

TEST(RepositoryDetailsPage, AWorktreeListsItsMainRepositorysRemotes)
{
    uiApplication();
    TestRepo repo;
    repo.commitFile("a.txt", "1", "a");
    // Added in the opposite order to the one expected below, so listing the remotes as they were
    // added would fail.
    repo.git({"remote", "add", "upstream", "https://gitlab.com/group/project.git"});
    repo.git({"remote", "add", "origin", "https://github.com/owner/project.git"});
    TempDir dir;
    repo.addWorktree(dir.file("wt"), "feature");
    RepositoryDetailsPage page;
    ASSERT_TRUE(showDetailsAndWait(page, detailsEntry(dir.file("wt"))));
    ASSERT_EQ(page.remotes().size(), 2);
    EXPECT_EQ(page.remotes()[0].name(), "origin");
    EXPECT_EQ(page.remotes()[1].name(), "upstream");
    EXPECT_EQ(page.remotesTable()->rowCount(), 2);
}

TEST(RepositoryDetailsPage, AnyCaseReadmeAndALongOneAsPlainText)
{
    uiApplication();
    TestRepo repo;
    // One character more than the 102,400 that are shown. The cut falls inside the run of x, so
    // the tag after it is not reached.
    repo.commitFile("ReadMe.MD", std::string(102401, 'x') + "<b>bold</b>", "long readme");
    RepositoryDetailsPage page;
    ASSERT_TRUE(showDetailsAndWait(page, detailsEntry(repo.path())));
    const QString shown = page.readmeView()->toPlainText();
    EXPECT_EQ(shown.size(), 102400);
    TestRepo bare;
    bare.commitFile("a.txt", "1", "a");
    // The same page goes on to a repository without a readme, so the long text of the previous one
    // must be gone.
    ASSERT_TRUE(showDetailsAndWait(page, detailsEntry(bare.path())));
    EXPECT_EQ(page.readmeView()->toPlainText(), "No readme.md");
    TestRepo markup;
    // A short readme, which is not cut, keeps its tags as text too.
    markup.commitFile("readme.md", "<b>kept as text</b>", "a");
    ASSERT_TRUE(showDetailsAndWait(page, detailsEntry(markup.path())));
    EXPECT_TRUE(page.readmeView()->toPlainText().contains("<b>kept as text</b>"));
}

TEST(RepositoryDetailsPage, AMissingRepositoryOffersItsRemoval)
{
    uiApplication();
    TempDir dir;
    RepositoryDetailsPage page;
    QSignalSpy removal(&page, &RepositoryDetailsPage::removeRequested);
    // The folder was never created in the temporary directory, so there is no repository to load.
    ASSERT_TRUE(showDetailsAndWait(page, detailsEntry(dir.file("gone"))));
    EXPECT_EQ(page.fallbackView()->titleLabel()->text(), "Repository Not Found");
    EXPECT_EQ(page.fallbackView()->button()->text(), "Remove");
    page.fallbackView()->button()->click();
    ASSERT_EQ(removal.count(), 1);
    // The signal carries the path of the entry, which tells its receiver what to remove.
    EXPECT_EQ(removal[0][0].toString(), QString::fromStdString(dir.file("gone")));
}

TEST(RepositoryDetailsPage, OnlyTheLastOfQuickSelectionsIsLoaded)
{
    uiApplication();
    TestRepo first, second;
    first.commitFile("a.txt", "1", "a");
    second.commitFile("b.txt", "1", "b");
    second.commitFile("c.txt", "1", "c");
    RepositoryDetailsPage page;
    // Not waited for: the second selection comes while the first may still be loading. If the
    // first one still reported its load, the wait below could end with its single commit in the
    // field instead of two.
    page.show(detailsEntry(first.path()));
    ASSERT_TRUE(showDetailsAndWait(page, detailsEntry(second.path())));
    EXPECT_EQ(page.commitNumberField()->text(), "2");
    EXPECT_EQ(page.gitModule()->path(), QString::fromStdString(second.path()));
}

TEST(RepositoryDetailsPage, TheRevealButtonShowsTheFolderInTheFileManager)
{
    uiApplication();
    RecordingFileManager fileManager;
    ASSERT_TRUE(fileManager.registered());
    TestRepo repo;
    repo.commitFile("a.txt", "1", "a");
    RepositoryDetailsPage page;
    // Only a visible button with a real size can take the mouse click below.
    page.resize(800, 700);
    page.QWidget::show();
    ASSERT_TRUE(showDetailsAndWait(page, detailsEntry(repo.path())));
    ASSERT_TRUE(page.revealButton()->isVisible());
    QTest::mouseClick(page.revealButton(), Qt::LeftButton);
    // The request may reach the file manager after the click has returned, so it is waited for.
    // The size is checked afterwards, as one click must give one request.
    ASSERT_TRUE(waitFor([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown.size(), 1);
    EXPECT_EQ(QUrl(fileManager.shown.value(0)).toLocalFile(), QString::fromStdString(repo.path()));
}
