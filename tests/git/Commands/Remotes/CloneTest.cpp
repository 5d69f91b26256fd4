/*
 * Runs clones into temporary folders and checks three things side by side: the returned result,
 * the text a JobMonitor gathered, and what is left on disk. Most tests take their remote from a
 * RemoteFixture, while the URL refusals need only a TempDir because no clone should get under way.
 * Each clone has a fresh monitor, so the messages of one job can't be taken for those of another.
 */
#include "Git/Commands/Remotes/Clone.h"

#include "git/Support/RemoteFixture.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace krel;
using namespace krel::test;

TEST(Clone, ClonesWithCredentialsInTheUrlAndShowsNone)
{
    RemoteFixture f;
    f.serveOver(Transport::http);
    const std::string url = "http://tester:s3cret@" + f.http->url("remote.git").substr(7);
    const std::string destination = f.root.file("clone");

    auto monitor = newMonitor();
    ASSERT_TRUE(git::remotes::clone(qs(url), false, qs(destination), monitor).ok()) << monitor->output().toStdString();
    EXPECT_EQ(monitor->progressMessage(), "successfully cloned");
    EXPECT_EQ(gitRevParse(destination, "HEAD"), f.remoteRev("main"));
    EXPECT_TRUE(monitor->output().contains("clone"));
    EXPECT_FALSE(monitor->output().contains("s3cret"));
}

TEST(Clone, RefusesUrlsThatWouldRunCommandsOrReadOptions)
{
    TempDir dir;
    const std::string marker = dir.file("ran");
    // The first entry has the form of a git option, the others name git's ext and fd transports,
    // and "EXT::sh" checks that upper case makes no difference. The first two would create the
    // marker if they ran.
    for (const std::string& url :
         std::vector<std::string>{"--upload-pack=touch " + marker, "ext::sh -c touch% " + marker, "EXT::sh", "fd::3"}) {
        auto monitor = newMonitor();
        const auto cloned = git::remotes::clone(qs(url), false, qs(dir.file("clone")), monitor);
        ASSERT_FALSE(cloned.ok()) << url;
        EXPECT_FALSE(QFileInfo::exists(qs(dir.file("clone")))) << url;
        EXPECT_FALSE(QFileInfo::exists(qs(marker))) << url;
    }
}

TEST(Clone, FailuresKeepGitsText)
{
    RemoteFixture f;
    auto monitor = newMonitor();
    const auto missing =
        git::remotes::clone(qs("file://" + f.root.file("missing.git")), false, qs(f.root.file("clone")), monitor);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ResultError::Kind::connectionError);
    EXPECT_EQ(monitor->progressMessage(), "clone failed");

    // git clones only into an empty folder; a full one is left as it is.
    monitor = newMonitor();
    const auto occupied = git::remotes::clone(qs("file://" + f.bare), false, qs(f.work.path()), monitor);
    ASSERT_FALSE(occupied.ok());
    EXPECT_TRUE(occupied.error().stderrText.contains("already exists"));
    EXPECT_TRUE(QFileInfo::exists(qs(f.work.file("a.txt"))));
}

// The destination goes with a cancelled clone only when the clone made it.
TEST(Clone, CancelRemovesOnlyADestinationItMade)
{
    for (const bool existed : {false, true}) {
        RemoteFixture f;
        const QString destination = qs(f.root.file("clone"));
        if (existed)
            QDir().mkpath(destination);
        auto monitor = newMonitor();
        // A direct connection runs the lambda inside the progress change itself, so cancel()
        // arrives while the clone is still at work and needs no event loop. The lambda holds a raw
        // pointer, since a shared one stored in the monitor's own connection would keep the
        // monitor alive.
        QObject::connect(
            monitor.get(), &JobMonitor::progressChanged, monitor.get(),
            [m = monitor.get()] {
                if (m->progressMessage() != QStringLiteral("cloning…"))
                    m->cancel();
            },
            Qt::DirectConnection);
        const auto cloned = git::remotes::clone(qs("file://" + f.bare), false, destination, monitor);
        ASSERT_FALSE(cloned.ok()) << existed;
        EXPECT_EQ(cloned.error().kind, ResultError::Kind::canceled);
        // With existed false the folder must be gone again; with existed true the one made by
        // mkpath must still be there.
        EXPECT_EQ(QFileInfo::exists(destination), existed);
    }
}
