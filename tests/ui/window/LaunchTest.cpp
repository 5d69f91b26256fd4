/*
 * Runs the application as a separate process and follows it through its output: a "Refresh
 * '<name>' data" line tells that a repository's tab has loaded. Later launches hand their folders
 * to the process already running. Each test ends by quitting that process and comparing the tabs
 * in its saved session, in order, with the canonical paths of the repositories.
 */
#include "LaunchSupport.h"

namespace krel::test {
namespace {

TEST_F(LaunchTest, ASecondLaunchFromElsewhereOpensItsFolderInTheRunningInstance)
{
    TestRepo first, other;
    first.commitFile("a.txt", "1", "first");
    other.commitFile("b.txt", "2", "other");
    QProcess* running = launch({canonical(first.path())}, QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(first.path()) + QStringLiteral("' data")));

    TempDir elsewhere;
    // The path is relative to the second launch's working folder, not the first one's. It finds
    // the repository because both temporary folders lie beside each other.
    launchAgain({QStringLiteral("../") + nameOf(other.path())}, QString::fromStdString(elsewhere.path()));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(other.path()) + QStringLiteral("' data")));
    EXPECT_EQ(quitAndReadSessionTabs(running), (QStringList{canonical(first.path()), canonical(other.path())}));
}

TEST_F(LaunchTest, SeveralFoldersAreLoggedFirstThenOpenedInOrderAndANonRepositoryOpensNothing)
{
    TestRepo a, b, c;
    for (TestRepo* repo : {&a, &b, &c})
        repo->commitFile("f.txt", "x", "commit");
    QProcess* running = launch({canonical(a.path()), canonical(b.path()), canonical(c.path())},
                               QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(c.path()) + QStringLiteral("' data")));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(b.path()) + QStringLiteral("' data")));
    // Taken once refresh lines are in the output, so the search below finds one. Had it found
    // none, firstOpen would be -1 and the order check would fail.
    const QString log = output(running);
    const qsizetype firstOpen = log.indexOf(QStringLiteral("Refresh '"));
    for (const TestRepo* repo : {&a, &b, &c}) {
        // Each folder's line must come before the first refresh of any of them: all are logged
        // before one is loaded.
        const qsizetype line = log.indexOf(QStringLiteral("Open file: ") + canonical(repo->path()));
        EXPECT_GE(line, 0);
        EXPECT_LT(line, firstOpen);
    }

    TempDir plainFolder;
    launchAgain({QString::fromStdString(plainFolder.path())}, QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("is not a Git repository")));
    // Still three tabs, in the order of the command line; the plain folder added none.
    EXPECT_EQ(quitAndReadSessionTabs(running),
              (QStringList{canonical(a.path()), canonical(b.path()), canonical(c.path())}));
}

TEST_F(LaunchTest, MakeRunOpensTheSourceRepository)
{
    // The command line of the Makefile's run target.
    const QString source = QStringLiteral(KREL_SOURCE_DIR);
    // The source folder is both the argument and the working folder, so it has to be a Git
    // repository for this test to pass.
    QProcess* running = launch({source}, source);
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + QFileInfo(source).fileName() +
                                           QStringLiteral("' data")));
    EXPECT_EQ(quitAndReadSessionTabs(running), QStringList{QFileInfo(source).canonicalFilePath()});
}

} // namespace
} // namespace krel::test
