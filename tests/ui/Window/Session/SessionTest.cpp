/*
 * Checks how Session turns workspaces into JSON on disk and back. The tests save and read a
 * session, decode hand-built JSON with broken parts, read files that cannot be decoded, save to a
 * path that cannot work, and compare workspace names. Small builders make valid window and
 * workspace objects, which a test then damages in one place. LogCapture and a temporary folder let
 * the tests check the logged messages and the files left behind as well as the returned value.
 */
#include "Window/Session/Session.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace krel;

using krel::LogLevel;
using krel::test::LogCapture;

namespace {

// Builds a window object that decodes as it stands, so a test can remove or replace one key and
// know what caused the result. Tabs are numbered from zero: window(2) lists /repos/r0 and
// /repos/r1.
QJsonObject window(int tabs = 1)
{
    QJsonArray list;
    for (int i = 0; i < tabs; ++i)
        list.append(QStringLiteral("/repos/r%1").arg(i));
    return {{"frame", QJsonObject{{"x", 100}, {"y", 50.5}, {"width", 800}, {"height", 600}}},
            {"isFullScreen", false},
            {"tabs", list},
            {"activeTabIndex", 0}};
}

// The active index is written as given, without a check against the windows, so callers can pass
// one that is out of range.
QJsonObject workspace(const QString& name, QJsonArray windows = {window()}, int active = 0)
{
    return {{"name", name}, {"windows", windows}, {"activeWindowIndex", active}};
}

// A failed ASSERT in here returns from this helper only; the calling test goes on. The bytes reach
// the disk when the QFile is destroyed at the end.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

} // namespace

TEST(Session, RoundTripSortsWorkspacesAndKeepsTheActiveOne)
{
    krel::test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("session.json"));
    Session session;
    // A workspace without windows uses -1 as its active window. The window without tabs in Project
    // 10 has to survive the round trip too, since that workspace is compared as a whole below.
    session.workspaces = {
        {"work", {{QRectF(1, 2, 3, 4), true, {"/a", "/b"}, 1}}, 0},
        {"Home", {}, -1},
        {"Project 10", {{QRectF(0, 0, 640, 480), false, {"/c"}, 0}, {QRectF(5, 5, 5, 5), false, {}, 0}}, 1},
        {"Project 9", {}, -1},
    };
    session.activeWorkspaceIndex = 2;
    session.lastWindowFrame = QRectF(10.5, 20, 1200, 800);
    ASSERT_TRUE(session.save(path));

    const auto read = Session::read(path);
    ASSERT_TRUE(read);
    QStringList names;
    for (const auto& w : read->workspaces)
        names << w.name;
    // Case is ignored, so work comes last after Home and the projects, and digits count as
    // numbers, which puts 9 before 10.
    EXPECT_EQ(names, (QStringList{"Home", "Project 9", "Project 10", "work"}));
    // The active workspace is looked up through the index that was read and compared by content,
    // because sorting may change positions.
    EXPECT_EQ(read->workspaces[read->activeWorkspaceIndex], session.workspaces[2]);
    EXPECT_EQ(read->workspaces[3], session.workspaces[0]);
    EXPECT_EQ(read->lastWindowFrame, session.lastWindowFrame);
}

// Damage costs the smallest part that can be dropped: a bad window leaves its workspace, a bad
// workspace leaves the session, and an index out of range is replaced.
TEST(Session, LenientDecodingSkipsBadItemsAndClamps)
{
    QJsonObject noFullScreen = window();
    noFullScreen.remove("isFullScreen");
    QJsonObject badTab = window();
    badTab["tabs"] = QJsonArray{"/ok", 3};

    // Workspace A mixes one good window with two bad ones, B has only a bad one, and the last two
    // entries cannot be workspaces. Each index points past its list, and the frame lacks three of
    // its four values.
    const QJsonObject file{
        {"workspaces",
         QJsonArray{workspace("A", {noFullScreen, window(2), badTab}, 3), workspace("B", {noFullScreen}, 3),
                    QJsonObject{{"name", "no windows key"}, {"activeWindowIndex", 0}}, "not an object"}},
        {"activeWorkspaceIndex", 5},
        {"lastWindowFrame", QJsonObject{{"x", 1}}}};
    LogCapture log;
    const auto session = Session::decode(file);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->workspaces.size(), 2);
    // Only window(2) is left: a missing isFullScreen drops a window, and so does a single tab that
    // is not a string.
    EXPECT_EQ(session->workspaces[0].windows.size(), 1);
    EXPECT_EQ(session->workspaces[0].windows[0].tabs.size(), 2);
    EXPECT_EQ(session->workspaces[0].windows[0].frame, QRectF(100, 50.5, 800, 600));
    EXPECT_EQ(session->workspaces[0].activeWindowIndex, 0);
    // B lost its only window, so there is no index to fall back to and 3 becomes -1, while in A
    // the same 3 becomes 0.
    EXPECT_EQ(session->workspaces[1].activeWindowIndex, -1);
    EXPECT_EQ(session->activeWorkspaceIndex, 0) << "out of range: the first of the file";
    EXPECT_EQ(session->lastWindowFrame, Session::defaultLastWindowFrame);
    // The two warnings stand for the two bad workspace entries. The dropped windows add no
    // warning, as the whole list is compared.
    EXPECT_EQ(log.messages(LogLevel::Warning),
              (QStringList{"cannot decode workspace json", "cannot decode workspace json"}));
}

TEST(Session, UndecodableFilesAreKeptAsideAndReported)
{
    krel::test::TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    const QString path = folder + "/session.json";
    // Each case gives the file content, the level at which something must be logged, and the first
    // warnings expected. An empty list leaves the texts unchecked. The last two are valid JSON
    // objects that are still refused as sessions.
    const std::tuple<QByteArray, LogLevel, QStringList> cases[] = {
        {"{ not json", LogLevel::Error, {}},
        {"[1, 2]", LogLevel::Warning, {}},
        {json({{"workspaces", QJsonArray{workspace("only")}}, {"activeWorkspaceIndex", 0}}), LogLevel::Warning,
         {"The session is empty", "Cannot decode json '" + QUrl::fromLocalFile(path).toString() + "'"}},
        {json({{"workspaces", QJsonArray{}}}), LogLevel::Warning,
         {"cannot decode session json", "Cannot decode json '" + QUrl::fromLocalFile(path).toString() + "'"}},
    };
    for (const auto& [content, level, expected] : cases) {
        writeFile(path, content);
        LogCapture log;
        EXPECT_FALSE(Session::read(path)) << content.toStdString();
        EXPECT_FALSE(log.messages(level).isEmpty());
        if (!expected.isEmpty()) {
            // Only the leading warnings are compared, so further ones after them do not fail the
            // test.
            EXPECT_EQ(log.messages(LogLevel::Warning).mid(0, expected.size()), expected);
        }
        EXPECT_FALSE(QFile::exists(path)) << "moved aside";
        const QStringList aside = QDir(folder).entryList({"session.json.corrupt-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(folder + "/" + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
        // The next case expects exactly one file set aside, so this one has to go first.
        kept.remove();
    }

    // No file is the normal first start; a file that cannot be read is an error that names it.
    LogCapture log;
    EXPECT_FALSE(Session::read(folder + "/missing.json"));
    EXPECT_TRUE(log.messages(LogLevel::Error).isEmpty());
    // A folder exists but cannot be read as a file. The log is shared with the missing file above,
    // which added no error, so the single error must come from here.
    EXPECT_FALSE(Session::read(folder));
    ASSERT_EQ(log.messages(LogLevel::Error).size(), 1);
    EXPECT_TRUE(log.messages(LogLevel::Error)[0].contains(folder));
}

TEST(Session, FailedWriteKeepsThePreviousFile)
{
    krel::test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("session.json"));
    // The text need not be a session: it is only compared byte for byte after the failed save.
    writeFile(path, "previous");
    Session session;
    session.workspaces = {{"Home", {}, -1}, {"Work", {}, -1}};
    // The atomic write needs a new file in the folder: a folder that is a file makes it fail.
    LogCapture log;
    EXPECT_FALSE(session.save(path + "/sub"));
    EXPECT_EQ(log.messages(LogLevel::Error).size(), 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "previous");
}

TEST(Session, NamesCompareCaseInsensitivelyAndNumerically)
{
    // Leading zeros do not count, so x01 equals x1, and a name sorts before a longer one that
    // begins with it. The last pair does not fit in 64 bits, so digit runs must compare correctly
    // beyond the integer range.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"Work 2", "Work 10", -1}, {"work", "Home", 1}, {"a", "A", 0},
        {"x01", "x1", 0},          {"x", "x1", -1},     {"99999999999999999999", "100000000000000000000", -1},
    };
    for (const auto& [a, b, expected] : cases)
        EXPECT_EQ(Session::compareNames(a, b), expected) << a << " vs " << b;
}
