/*
 * Starts the built application as separate processes on one private bus and checks how launches
 * meet: a later one hands its folder or link to the running instance, is refused, or arrives while
 * that instance quits. The tests follow progress through the application's output and end by
 * quitting it and comparing the tabs in the saved session. A test waits for the first instance to
 * load its tab before it launches again, since otherwise two starting processes could race for the
 * role of the running one. Output is gathered in one buffer per test, which matters when several
 * processes are read.
 */
#include "LaunchSupport.h"
#include "VirtualDisplay.h"

#include <sstream>

namespace krel::test {
namespace {

// Gone, or a zombie that only waits for whoever adopted it to collect it.
bool hasEnded(const std::string& pid)
{
    // The state is the third word, after the pid and the name in brackets. A file that cannot be
    // read leaves it empty, which counts as ended. The name must hold no blank, or the words would
    // shift.
    std::istringstream stat(fileBytes("/proc/" + pid + "/stat"));
    std::string id, name, state;
    stat >> id >> name >> state;
    return state.empty() || state == "Z";
}

TEST_F(LaunchTest, ASecondLaunchFromElsewhereOpensItsFolderInTheRunningInstance)
{
    TestRepo first, other;
    first.commitFile("a.txt", "1", "first");
    other.commitFile("b.txt", "2", "other");
    QProcess* running = launch({canonical(first.path())}, QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(first.path()) + QStringLiteral("' data")));

    TempDir elsewhere;
    // The path is relative to the second launch's working folder, so it has to be resolved against
    // that folder; it relies on both temporary folders having the same parent.
    launchAgain({QStringLiteral("../") + nameOf(other.path())}, QString::fromStdString(elsewhere.path()));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(other.path()) + QStringLiteral("' data")));
    EXPECT_EQ(quitAndReadSessionTabs(running), (QStringList{canonical(first.path()), canonical(other.path())}));
}

// A launch from the desktop menu that the running instance takes over ends without a window of
// its own: the instance ends the launch's startup notification, or the desktop keeps its busy
// cursor until it gives up.
TEST_F(LaunchTest, ALaunchHandedOverEndsItsStartupNotification)
{
    VirtualDisplay display;
    ASSERT_TRUE(display.ready());
    // Startup notifications are X11 messages, so this test replaces the offscreen platform set by
    // SetUp(). launch() copies the environment when it starts a process, so both values must be
    // set before.
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment_.insert(QStringLiteral("DISPLAY"), display.name());
    TestRepo first, other;
    first.commitFile("a.txt", "1", "first");
    other.commitFile("b.txt", "2", "other");
    QProcess* running = launch({canonical(first.path())}, QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(first.path()) + QStringLiteral("' data")));

    // Set after the first instance has started, so that just the second launch carries this id.
    environment_.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("krel-menu launch_TIME42"));
    launchAgain({canonical(other.path())}, QString::fromStdString(home_.path()));
    // In the startup notification protocol a "remove:" message ends the sequence with that id. The
    // id holds a blank, hence the quotes in the expected text.
    EXPECT_TRUE(waitFor([&] {
        return display.startupMessages().contains(QByteArrayLiteral("remove: ID=\"krel-menu launch_TIME42\""));
    }, 30000)) << QByteArrayList(display.startupMessages()).join('\n').toStdString();
    EXPECT_EQ(quitAndReadSessionTabs(running), (QStringList{canonical(first.path()), canonical(other.path())}));
}

TEST_F(LaunchTest, SeveralFoldersAreLoggedFirstThenOpenedInOrderAndANonRepositoryOpensNothing)
{
    TestRepo a, b, c;
    for (TestRepo* repo : {&a, &b, &c})
        repo->commitFile("f.txt", "x", "commit");
    QProcess* running = launch({canonical(a.path()), canonical(b.path()), canonical(c.path())},
                               QString::fromStdString(home_.path()));
    // The waits search the whole output gathered so far, so asking for the last folder first does
    // not miss an earlier line for the second.
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(c.path()) + QStringLiteral("' data")));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(b.path()) + QStringLiteral("' data")));
    const QString log = output(running);
    // The earliest refresh of any of the tabs: each of the three folders has to be logged before
    // it.
    const qsizetype firstOpen = log.indexOf(QStringLiteral("Refresh '"));
    for (const TestRepo* repo : {&a, &b, &c}) {
        const qsizetype line = log.indexOf(QStringLiteral("Open file: ") + canonical(repo->path()));
        // A missing line gives -1, which would pass the comparison below, so it is ruled out
        // first.
        EXPECT_GE(line, 0);
        EXPECT_LT(line, firstOpen);
    }

    TempDir plainFolder;
    // Uses launch() and not launchAgain(), because this one is expected to end with 1.
    QProcess* refused = launch({QString::fromStdString(plainFolder.path())}, QString::fromStdString(home_.path()));
    ASSERT_TRUE(refused->waitForFinished(20000));
    EXPECT_EQ(refused->exitCode(), 1);
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("is not a Git repository")));
    EXPECT_EQ(quitAndReadSessionTabs(running),
              (QStringList{canonical(a.path()), canonical(b.path()), canonical(c.path())}));
}

// A clone link clicked in the browser with Krel not running: the restored tab fills while the
// clone sheet is open, not only once it closes.
TEST_F(LaunchTest, AColdLaunchWithACloneUrlStillLoadsTheRestoredTab)
{
    TestRepo repo;
    repo.commitFile("f.txt", "x", "commit");
    QProcess* first = launch({canonical(repo.path())}, QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitForOutput(first, QStringLiteral("Refresh '") + nameOf(repo.path()) + QStringLiteral("' data")));
    // The saved session with this one tab is what the cold launch restores, so the test stops here
    // if it is wrong.
    ASSERT_EQ(quitAndReadSessionTabs(first), QStringList{canonical(repo.path())});

    // The first run's output already holds the same "Refresh" line; left in the buffer, it would
    // satisfy the wait for the second run at once.
    output_.clear();
    QProcess* cold = launch({QStringLiteral("x-github-client://openRepo/https://127.0.0.1:9/none.git")},
                            QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitForOutput(cold, QStringLiteral("Clone requested for 'https://127.0.0.1:9/none.git'")));
    EXPECT_TRUE(waitForOutput(cold, QStringLiteral("Refresh '") + nameOf(repo.path()) + QStringLiteral("' data")))
        << output(cold).toStdString();
    EXPECT_EQ(quitAndReadSessionTabs(cold), QStringList{canonical(repo.path())});
}

TEST_F(LaunchTest, ALaterLaunchThatNamesNoRepositoryFailsAndSaysWhy)
{
    TestRepo repo(TestRepo::Kind::Normal), bare(TestRepo::Kind::Bare);
    repo.commitFile("f.txt", "x", "commit");
    QProcess* running = launch({canonical(repo.path())}, QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(repo.path()) + QStringLiteral("' data")));

    TempDir folders;
    // Of the folders used below, "plain" and "sha256" are created and "missing" is left out on
    // purpose.
    QDir().mkpath(QString::fromStdString(folders.file("plain")));
    // The core reads only sha1 objects: the folder is refused, not shown as a tab that never loads.
    ASSERT_EQ(runProgram({"git", "init", "-q", "--object-format=sha256", folders.file("sha256")}, folders.path()).exitCode, 0);
    const struct {
        std::string path;
        const char* said;
    } cases[] = {
        {folders.file("plain"), "is not a Git repository"},
        {folders.file("missing"), "does not exist"},
        {bare.path(), "is a bare repository"},
        {folders.file("sha256"), "sha256' uses sha256 object ids, which Krel does not support"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QProcess* later = launch({QString::fromStdString(c.path)}, QString::fromStdString(folders.path()));
        ASSERT_TRUE(later->waitForFinished(20000));
        EXPECT_EQ(later->exitCode(), 1);
        // Reads the later process directly: the refusal has to appear in the output of the launch
        // that was refused, and output() would mix it with the running instance's.
        EXPECT_TRUE(QString::fromUtf8(later->readAll()).contains(QLatin1String(c.said)));
    }
    EXPECT_EQ(quitAndReadSessionTabs(running), QStringList{canonical(repo.path())});
}

TEST_F(LaunchTest, QuitEndsAtOnceWithItsChildrenAndALaunchMeetingTheQuitOpensItsFolder)
{
    TestRepo first, stalled, later;
    for (TestRepo* repo : {&first, &stalled, &later})
        repo->commitFile("f.txt", "x", "commit");
    // Every status of this repository hangs in git, as a clone from a stalled server does: a child
    // still runs when the quit comes.
    TempDir hooks;
    const std::string childPid = hooks.file("child.pid");
    // The shell writes its own pid and then becomes the sleep through exec, so the pid in the file
    // is that of the process that hangs.
    writeFile(hooks.file("stall"), "#!/bin/sh\necho $$ > '" + childPid + "'\nexec sleep 600\n");
    QFile(QString::fromStdString(hooks.file("stall"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Git runs the program named by core.fsmonitor when it looks for changed files, so a status of
    // this repository waits for the script.
    stalled.git({"config", "core.fsmonitor", hooks.file("stall")});

    QProcess* running = launch({canonical(first.path()), canonical(stalled.path())}, QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + nameOf(first.path()) + QStringLiteral("' data")));
    // Waits for content and not just for the file, which the shell creates before it writes the
    // pid.
    ASSERT_TRUE(waitFor([&] { return !fileBytes(childPid).empty(); }, 30000));
    const std::string child = splitLines(fileBytes(childPid)).front();

    running->terminate();
    // The next launch has to fall between this line and the end of the process, while the old
    // instance is already on its way out.
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Quitting on signal")));
    QProcess* next = launch({canonical(later.path())}, QString::fromStdString(home_.path()));
    // Already gone is gone: waitForFinished() is false for a process that has ended.
    EXPECT_TRUE(running->state() == QProcess::NotRunning || running->waitForFinished(30000));
    EXPECT_EQ(running->exitCode(), 0);
    // The child was started by git and not by this test, so its end can be seen just through its
    // pid.
    EXPECT_TRUE(waitFor([&] { return hasEnded(child); }, 10000));

    ASSERT_TRUE(waitForOutput(next, QStringLiteral("Refresh '") + nameOf(later.path()) + QStringLiteral("' data")));
    // Checks for the one folder and not for the whole list, since tabs of the earlier session may
    // be restored beside it.
    EXPECT_TRUE(quitAndReadSessionTabs(next).contains(canonical(later.path())));
}

TEST_F(LaunchTest, MakeRunOpensTheSourceRepository)
{
    // The command line of the Makefile's run target.
    const QString source = QStringLiteral(KREL_SOURCE_DIR);
    QProcess* running = launch({source}, source);
    ASSERT_TRUE(waitForOutput(running, QStringLiteral("Refresh '") + QFileInfo(source).fileName() +
                                           QStringLiteral("' data")));
    EXPECT_EQ(quitAndReadSessionTabs(running), QStringList{QFileInfo(source).canonicalFilePath()});
}

} // namespace
} // namespace krel::test
