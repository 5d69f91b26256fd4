/*
 * Checks how Krel is started from a shell. The first test calls the argument parser directly,
 * without any process. The LauncherTest cases run the real krel_cli, or Krel itself, in temporary
 * folders, wait for the process to end, and then compare its exit code and output. What the
 * running Krel did is read from its log, from owningInstance() and from the session tabs it leaves
 * on quitting. Several tests run a launch twice, first with no Krel running and then with one,
 * because the two take different ways to the same answer.
 */
#include "Window/Launch/CliCommand.h"
#include "ui/LaunchSupport.h"

#include <unistd.h>

namespace krel::test {
namespace {

using CliType = CliCommand::Type;

TEST(LauncherCommand, ArgumentsGiveTheViewAndTheRepository)
{
    const QString cwd = QStringLiteral("/home/u/src/repo");
    struct Case {
        QStringList params;
        CliType type;
        const char* filepath; // null: none
        const char* path;
    };
    // The words are matched without regard to case, and "commit" leads to the status view. A file
    // is taken only when exactly one path follows "--": with "a" and "b" there is none. A relative
    // folder is resolved against cwd, so "../other" from "/home/u/src/repo" gives
    // "/home/u/src/other".
    const Case cases[] = {
        {{}, CliType::open, nullptr, "/home/u/src/repo"},
        {{"STATUS"}, CliType::status, nullptr, "/home/u/src/repo"},
        {{"commit"}, CliType::status, nullptr, "/home/u/src/repo"},
        {{"log"}, CliType::log, nullptr, "/home/u/src/repo"},
        {{"log", "--", "dir/file.txt"}, CliType::log, "dir/file.txt", "/home/u/src/repo"},
        {{"log", "--", "a", "b"}, CliType::log, nullptr, "/home/u/src/repo"},
        {{"-C", "../other", "status"}, CliType::status, nullptr, "/home/u/src/other"},
        {{"--git-dir=/abs/repo", "log"}, CliType::log, nullptr, "/abs/repo"},
        {{"."}, CliType::open, nullptr, "/home/u/src/repo"},
        {{"open", "sub"}, CliType::open, nullptr, "/home/u/src/repo/sub"},
        {{"/abs/elsewhere"}, CliType::open, nullptr, "/abs/elsewhere"},
        // An option is no repository.
        {{"--verbose"}, CliType::open, nullptr, "/home/u/src/repo"},
        {{"--verbose", "sub"}, CliType::open, nullptr, "/home/u/src/repo/sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.join(u' ').toStdString());
        const CliCommand command = CliCommand::parseCommandType(c.params);
        EXPECT_EQ(command.type, c.type);
        // A null filepath becomes nullopt, which keeps "no file given" apart from an empty path.
        EXPECT_EQ(command.filepath, c.filepath ? std::optional(QString::fromUtf8(c.filepath)) : std::nullopt);
        // The type found by parsing is an input here, so the parse comes first. cleanPath() folds
        // ".." and "." in the text alone, which is why these folders need not exist.
        EXPECT_EQ(QDir::cleanPath(CliCommand::resolveWorkingDirectory(c.params, cwd, command.type)),
                  QString::fromUtf8(c.path));
    }
}

class LauncherTest : public LaunchTest {
protected:
    // The launcher is taken from the folder of the Krel executable. Passing it to launch() runs
    // krel_cli; leaving it out runs Krel itself.
    static QString launcher() { return QFileInfo(QStringLiteral(KREL_EXECUTABLE)).path() + QStringLiteral("/krel_cli"); }
};

// From a shell with no Krel running, the launcher starts Krel apart from the shell and gives the
// prompt back: Krel has a session of its own and writes nothing to the terminal.
TEST_F(LauncherTest, TheLauncherStartsKrelApartFromTheShellThenHandsLaterRequestsToIt)
{
    TestRepo first, second;
    first.commitFile("a.txt", "1", "first");
    second.commitFile("b.txt", "2", "second");
    QProcess* launcherRun = launch({QStringLiteral("--verbose"), QStringLiteral("status")}, canonical(first.path()), launcher());
    // The output is read after the process has ended, so that it is complete.
    ASSERT_TRUE(waitFor([launcherRun] { return launcherRun->state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(launcherRun->exitCode(), 0);
    const QString said = QString::fromUtf8(launcherRun->readAll());
    EXPECT_TRUE(said.contains(QStringLiteral("Didn't receive a response. Starting a new Krel instance"))) << said.toStdString();
    const qint64 krel = owningInstance();
    // A process id of 0 would make getsid() answer for the test itself, so a missing instance
    // stops the test.
    ASSERT_GT(krel, 0);
    // A process whose session id equals its own id leads its session, so it no longer belongs to
    // the shell's.
    EXPECT_EQ(::getsid(pid_t(krel)), pid_t(krel));
    // Under /proc the standard streams are links to what they have open; all three must point to
    // /dev/null.
    for (const char* stream : {"0", "1", "2"})
        EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/").arg(krel) + QLatin1String(stream)), "/dev/null") << stream;
    ASSERT_TRUE(waitForLog(QStringLiteral("Refresh '") + nameOf(first.path()) + QStringLiteral("' data")));
    EXPECT_FALSE(said.contains(QStringLiteral("Refresh '"))) << "the log went to the terminal";

    QProcess* later = launch({QStringLiteral("--verbose"), QStringLiteral("log")}, canonical(second.path()), launcher());
    ASSERT_TRUE(waitFor([later] { return later->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(later->exitCode(), 0);
    const QString answered = QString::fromUtf8(later->readAll());
    // These lines show that the running Krel took the request, in contrast to the message of the
    // first launch.
    EXPECT_TRUE(answered.contains(QStringLiteral("Response received.\nRequest successfully handled.\n"))) << answered.toStdString();
    ASSERT_TRUE(waitForLog(QStringLiteral("Refresh '") + nameOf(second.path()) + QStringLiteral("' data")));
    // Quitting the instance found after the first launch yields both repositories, in the order
    // they were opened, so the second launch started no Krel of its own.
    EXPECT_EQ(quitAndReadSessionTabs(krel), (QStringList{canonical(first.path()), canonical(second.path())}));
}

// The terminal is told, whether the launcher started Krel or Krel was running.
TEST_F(LauncherTest, AFolderWithoutARepositoryFailsTheLauncherInItsTerminal)
{
    TempDir plain;
    QProcess* cold = launch({}, canonical(plain.path()), launcher());
    ASSERT_TRUE(waitFor([cold] { return cold->state() == QProcess::NotRunning; }, 30000));
    // The launcher fails with 1 although the Krel it started stays up, as the check of
    // owningInstance() below shows.
    EXPECT_EQ(cold->exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(cold->readAll()).contains(QStringLiteral("is not a Git repository")));
    const qint64 krel = owningInstance();
    ASSERT_GT(krel, 0);

    TestRepo repo;
    repo.commitFile("a.txt", "1", "first");
    // Krel is running by now, and the earlier failure must not keep it from opening a proper
    // repository.
    QProcess* started = launch({}, canonical(repo.path()), launcher());
    ASSERT_TRUE(waitFor([started] { return started->state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(started->exitCode(), 0);
    ASSERT_TRUE(waitForLog(QStringLiteral("Refresh '") + nameOf(repo.path()) + QStringLiteral("' data")));

    QProcess* refused = launch({QStringLiteral("log")}, canonical(plain.path()), launcher());
    ASSERT_TRUE(waitFor([refused] { return refused->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(refused->exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(refused->readAll()).contains(QStringLiteral("is not a Git repository")));
    // Neither attempt on the plain folder may leave a tab behind.
    EXPECT_EQ(quitAndReadSessionTabs(krel), QStringList{canonical(repo.path())});
}

// The desktop entry's links reach Krel from the shell too, whether it was running or not.
TEST_F(LauncherTest, ALinkOfTheDesktopEntrysSchemeOpensTheCloneSheet)
{
    TempDir plain;
    // The first pass finds no Krel and has to start it; the second reaches the instance left by
    // the first. The differing names keep the two log lines apart, so the second wait can't be met
    // by the first request.
    for (const char* host : {"127.0.0.1:9/cold.git", "127.0.0.1:9/warm.git"}) {
        SCOPED_TRACE(host);
        const QString repository = QStringLiteral("https://") + QLatin1String(host);
        QProcess* run = launch({QStringLiteral("x-github-client://openRepo/") + repository}, canonical(plain.path()),
                               launcher());
        ASSERT_TRUE(waitFor([run] { return run->state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAll().toStdString();
        EXPECT_TRUE(waitForLog(QStringLiteral("Clone requested for '") + repository + u'\''));
    }
    const qint64 krel = owningInstance();
    ASSERT_GT(krel, 0);
    // Asking for a clone opens the sheet but no repository, hence no tabs.
    EXPECT_EQ(quitAndReadSessionTabs(krel), QStringList{});
}

TEST_F(LauncherTest, AnArgumentHoldingASeparatorIsRefused)
{
    TestRepo repo;
    // The separator is refused even in the middle of a longer argument. Exit code 2 stands for
    // arguments that can't be used, as in the option cases below, while a folder that fails gives
    // 1.
    QProcess* refused = launch({QStringLiteral("open"), QStringLiteral("x#!_sep_!#y")}, canonical(repo.path()), launcher());
    ASSERT_TRUE(waitFor([refused] { return refused->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(refused->exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(refused->readAll()).contains(QStringLiteral("holds a separator")));
}

// The shell gets its answer in the terminal alone: help, the version, a missing folder and
// arguments the launcher does not understand neither start Krel nor open a window in it.
TEST_F(LauncherTest, HelpAndAMissingFolderAreAnsweredInTheTerminalAlone)
{
    TempDir plain;
    // Has to outlive the table below, which holds a bare pointer into it.
    const QByteArray version = builtVersion().toUtf8() + '\n';
    // With an empty version the expected text would be a lone newline, which nearly any output
    // contains.
    ASSERT_FALSE(version.trimmed().isEmpty());
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* said;
    };
    // A bare word that is no command counts as a folder, so "bogus" fails with 1 like a missing
    // "-C" folder. An option that is unknown or lacks its value gives 2, and "--git-dir=" with
    // nothing after the sign counts as lacking it, even after a valid "status".
    const Case cases[] = {
        {{QStringLiteral("-h")}, 0, "usage: krel"},
        {{QStringLiteral("--help")}, 0, "usage: krel"},
        {{QStringLiteral("bogus")}, 1, "krel: no such folder: "},
        {{QStringLiteral("-C"), QStringLiteral("missing"), QStringLiteral("status")}, 1, "krel: no such folder: "},
        {{QStringLiteral("--version")}, 0, version.constData()},
        {{QStringLiteral("-x")}, 2, "krel: unknown option '-x'"},
        {{QStringLiteral("--bogus-option")}, 2, "krel: unknown option '--bogus-option'"},
        {{QStringLiteral("-C")}, 2, "krel: option '-C' needs a folder"},
        {{QStringLiteral("status"), QStringLiteral("--git-dir=")}, 2, "krel: option '--git-dir' needs a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess* answered = launch(c.arguments, canonical(plain.path()), launcher());
        ASSERT_TRUE(waitFor([answered] { return answered->state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(answered->exitCode(), c.exitCode);
        // Had it started Krel, Krel would still run in its place.
        const QString said = QString::fromUtf8(answered->readAll());
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        // Checked after each case, so that every one starts with no Krel running.
        EXPECT_EQ(owningInstance(), 0);
    }
}

// Krel's own program answers them in the terminal too: a running Krel is not asked to open "--help".
TEST_F(LauncherTest, KrelItselfAnswersHelpAndVersionInTheTerminalAlone)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "first");
    // Started without the launcher, this process is the running Krel itself and stays up for the
    // rest of the test.
    QProcess* krel = launch({canonical(repo.path())}, canonical(repo.path()));
    ASSERT_TRUE(waitForLog(QStringLiteral("Refresh '") + nameOf(repo.path()) + QStringLiteral("' data")));
    const QString version = builtVersion() + u'\n';
    const struct {
        const char* argument;
        QString said;
    } cases[] = {{"-h", QStringLiteral("usage: krel")}, {"--help", QStringLiteral("usage: krel")}, {"--version", version}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QProcess* answered = launch({QString::fromLatin1(c.argument)}, canonical(repo.path()));
        ASSERT_TRUE(waitFor([answered] { return answered->state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(answered->exitCode(), 0);
        const QString said = QString::fromUtf8(answered->readAll());
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
    }
    // Only its own start is a request the running Krel was given.
    EXPECT_EQ(logText().count(QStringLiteral("Command line arguments: '")), 1) << logText().toStdString();
    // The three short runs must have left the window's tabs as they were.
    EXPECT_EQ(quitAndReadSessionTabs(krel), QStringList{canonical(repo.path())});
}

TEST_F(LauncherTest, ALaunchThatCannotStartKrelFails)
{
    TempDir alone;
    const QString copy = QString::fromStdString(alone.file("krel_cli"));
    // The copy stands in a folder of its own with no Krel beside it, which is what makes the start
    // fail. QFile::copy() carries the permissions over, so the copy can be run.
    ASSERT_TRUE(QFile::copy(launcher(), copy));
    QProcess* failed = launch({QStringLiteral("status")}, QString::fromStdString(alone.path()), copy);
    ASSERT_TRUE(waitFor([failed] { return failed->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(failed->exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(failed->readAll()).contains(QStringLiteral("Could not find Krel")));
}

} // namespace
} // namespace krel::test
