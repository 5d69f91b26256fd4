/*
 * Starts small shell scripts as detached children and checks how their end is reported. A child is
 * started first, which gives a process id or nothing, and an object built on that id then signals
 * the exit through the event loop. The fixture therefore provides an application object and a
 * helper that waits while events are processed.
 */
#include "platform/DetachedChild.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using krel::DetachedChild;

namespace {

class DetachedChildTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Qt allows one application object per process, so one that already exists is used as it
        // is.
        if (!QCoreApplication::instance())
            app.emplace(argc, argv);
    }

    // How `script` ended, told without blocking the event loop; none when it never ended.
    static std::optional<DetachedChild::Exit> exitOf(const QString& script)
    {
        const auto pid = DetachedChild::start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        if (!pid)
            return std::nullopt;
        // Declared before the exit value and the connection, yet used no longer than this call:
        // the lambda writes to a local, and events are processed only in the wait below.
        DetachedChild child(*pid, nullptr);
        std::optional<DetachedChild::Exit> exit;
        QObject::connect(&child, &DetachedChild::ended, [&](const DetachedChild::Exit& e) { exit = e; });
        // Empty when the child was not seen to end in time.
        (void)QTest::qWaitFor([&] { return exit.has_value(); }, 10000);
        return exit;
    }

    // QCoreApplication keeps references to argc and argv, so they have to outlive it. Members are
    // destroyed in reverse order, which is why app is declared last.
    int argc = 1;
    char programName[22] = "krel_platform_tests";
    char* argv[2] = {programName, nullptr};
    std::optional<QCoreApplication> app;
};

TEST_F(DetachedChildTest, TellsHowTheChildEnded)
{
    const struct {
        const char* script;
        bool succeeded;
        const char* description;
    } cases[] = {
        {"exit 0", true, "ended with exit status 0"},
        {"exit 3", false, "ended with exit status 3"},
        {"kill -KILL $$", false, "was stopped by signal 9"},
    };
    // The third script kills its own shell with signal 9, so there is no exit status and the
    // description names the signal instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto exit = exitOf(QString::fromLatin1(c.script));
        ASSERT_TRUE(exit);
        EXPECT_EQ(exit->succeeded(), c.succeeded);
        EXPECT_EQ(exit->description(), QString::fromLatin1(c.description));
    }
}

// A session of its own: the child leads it, so our terminal's signals never reach it.
TEST_F(DetachedChildTest, TheChildLeadsASessionOfItsOwn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ids"));
    // Field 6 of /proc/<pid>/stat is the session id. Inside $( ) the shell still expands $$ to its
    // own process id, so both numbers belong to the child itself.
    const auto exit = exitOf("echo $$ $(cut -d ' ' -f 6 /proc/$$/stat) > '" + file + "'");
    ASSERT_TRUE(exit && exit->succeeded());
    QFile ids(file);
    ASSERT_TRUE(ids.open(QIODevice::ReadOnly));
    const QList<QByteArray> pidAndSession = ids.readAll().trimmed().split(' ');
    ASSERT_EQ(pidAndSession.size(), 2);
    // A session carries the process id of its leader, so equal numbers mean that the child leads
    // it.
    EXPECT_EQ(pidAndSession[0], pidAndSession[1]);
}

TEST_F(DetachedChildTest, AProgramThatCannotStartGivesNoChild)
{
    // The failure shows in the result of start(), so there is no child whose end could be waited
    // for.
    EXPECT_FALSE(DetachedChild::start(QStringLiteral("/nonexistent/tool"), {}));
}

} // namespace
