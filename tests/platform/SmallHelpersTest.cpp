#include "platform/DelayedAction.h"
#include "platform/LRUCache.h"
#include "platform/MD5Digest.h"
#include "platform/Stopwatch.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

using namespace krel;

TEST(MD5Digest, Rfc1321TestSuiteAndPaddingBoundaries)
{
    const std::pair<QByteArray, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {QByteArray(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {QByteArray(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {QByteArray(63, 'a'), "b06521f39153d618550606be297466d5"},
        {QByteArray(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {QByteArray(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    };
    for (const auto& [input, expected] : vectors)
        EXPECT_EQ(MD5Digest(input).rawValue(), expected) << input.size();

    EXPECT_EQ(MD5Digest::ofText(QStringLiteral("é")), MD5Digest(QByteArray("\xc3\xa9")));
}

TEST(MD5Digest, TextFormParsesBack)
{
    const MD5Digest digest(QByteArray("abc"));
    EXPECT_EQ(MD5Digest::fromRawValue(digest.rawValue()), digest);
    EXPECT_EQ(MD5Digest::fromRawValue(digest.rawValue().toUpper()), digest);
    EXPECT_EQ(digest.data().toHex(), digest.rawValue().toLatin1());
    const QString good = digest.rawValue();
    for (const QString& bad : {good.left(31), good + "0", "g" + good.mid(1), good.left(31) + "-", QString()})
        EXPECT_FALSE(MD5Digest::fromRawValue(bad)) << bad.toStdString();
    EXPECT_EQ(qHash(digest), qHash(*MD5Digest::fromRawValue(good.toUpper())));
}

TEST(LRUCache, EvictsTheLeastRecentlyUsed)
{
    LRUCache<QString, int> cache(3);
    cache.setValue(1, "a");
    cache.setValue(2, "b");
    cache.setValue(3, "c");
    EXPECT_EQ(cache.value("a"), 1); // protects "a"
    cache.setValue(4, "d");
    EXPECT_FALSE(cache.value("b"));
    EXPECT_EQ(cache.value("c"), 3);
    EXPECT_EQ(cache.value("d"), 4);

    cache.setValue(10, "a"); // replace: same size, most recent
    EXPECT_EQ(cache.size(), 3);
    cache.setValue(5, "e");
    cache.setValue(6, "f");
    EXPECT_EQ(cache.value("a"), 10);
    EXPECT_FALSE(cache.value("c"));
    EXPECT_FALSE(cache.value("d"));

    LRUCache<int, int> one(1);
    one.setValue(1, 1);
    one.setValue(2, 2);
    EXPECT_FALSE(one.value(1));
    EXPECT_EQ(one.value(2), 2);
    EXPECT_EQ(one.size(), 1);
}

TEST(Stopwatch, LineLayoutAndThresholds)
{
    const std::tuple<qint64, bool, const char*> lines[] = {
        {5, true, "*   5 Work"}, {42, false, "   42 Work"}, {350, true, "* 350 Work"}, {12345, false, " 12345 Work"}};
    for (const auto& [ms, main, expected] : lines)
        EXPECT_EQ(Stopwatch::formatLine(ms, main, "Work"), expected);

    EXPECT_FALSE(Stopwatch::isSlow(199, true));
    EXPECT_TRUE(Stopwatch::isSlow(200, true));
    EXPECT_FALSE(Stopwatch::isSlow(1999, false));
    EXPECT_TRUE(Stopwatch::isSlow(2000, false));
}

TEST(Stopwatch, LogsOnlySlowWork)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    krel::test::LogCapture log;
    using namespace std::chrono_literals;

    Stopwatch("Fast").traceElapsedTime();
    Stopwatch("SlowOnMain", Stopwatch::Clock::now() - 250ms).traceElapsedTime();
    std::thread([] {
        Stopwatch("SlowishInBackground", Stopwatch::Clock::now() - 1000ms).traceElapsedTime();
        Stopwatch("SlowInBackground", Stopwatch::Clock::now() - 2100ms).traceElapsedTime();
    }).join();
    Stopwatch("Always").logElapsed();

    const QStringList debug = log.messages(LogLevel::Debug);
    ASSERT_EQ(debug.size(), 2);
    EXPECT_TRUE(debug[0].startsWith("* 25") && debug[0].endsWith(" SlowOnMain")) << debug[0].toStdString();
    EXPECT_TRUE(debug[1].startsWith(" 21") && debug[1].endsWith(" SlowInBackground")) << debug[1].toStdString();
    EXPECT_EQ(log.messages(LogLevel::Info), QStringList{"*   0 Always"});
}

TEST(DelayedAction, BurstRunsOnceWithTheLastParameter)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);

    QStringList runs;
    QElapsedTimer sinceLast;
    qint64 quietBeforeRun = -1;
    DelayedAction<QString> action(0.5, [&](const QString& value) {
        runs << value;
        quietBeforeRun = sinceLast.elapsed();
    });
    for (const char* value : {"one", "two", "three"}) {
        sinceLast.start();
        action.schedule(value);
        QTest::qWait(100);
    }
    EXPECT_TRUE(runs.isEmpty());
    QTest::qWait(800);
    EXPECT_EQ(runs, QStringList{"three"});
    EXPECT_GE(quietBeforeRun, 450) << "counted from the last request, not the first";
    EXPECT_FALSE(action.isPending());

    int plain = 0;
    {
        DelayedAction<void> dropped(0.05, [&] { ++plain; });
        dropped.schedule(); // destroyed while pending: never runs
    }
    DelayedAction<void> never(0.01, [&] { ++plain; });
    QTest::qWait(100);
    EXPECT_EQ(plain, 0);
}

TEST(DelayedAction, RequestsWhileIdleSchedulingDoNotPostponeTheRun)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);

    QStringList runs;
    DelayedAction<QString> action(0.1, [&](const QString& value) { runs << value; });
    // A burst three times as long as the delay: schedule() would hold the run back to its end.
    for (int i = 0; i < 6 && runs.isEmpty(); ++i) {
        action.scheduleIfIdle(QString::number(i));
        QTest::qWait(50);
    }
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_NE(runs.first(), "0") << "the run takes the latest parameter";
}
