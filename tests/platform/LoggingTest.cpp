#include "platform/ConsoleLogDestination.h"
#include "platform/FileLogDestination.h"
#include "platform/LogSetup.h"
#include "platform/Redact.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace krel;

namespace {

QString readAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(Logging, LineLayoutOfConsoleAndFile)
{
    EXPECT_EQ(FileLogDestination::formatLine(Logger::symbol(LogLevel::Warning), "Preferences", 10, "message"),
              "⚠️[Preferences:10] > message");
    EXPECT_EQ(ConsoleLogDestination::formatLine(Logger::symbol(LogLevel::Warning), "message"), "⚠️> message");
    EXPECT_EQ(ConsoleLogDestination::formatLine(Logger::symbol(LogLevel::Notice), "plain"), "> plain");

    const std::pair<LogLevel, const char*> symbols[] = {
        {LogLevel::Verbose, ""}, {LogLevel::Debug, "◽️"}, {LogLevel::Info, "🔷"}, {LogLevel::Notice, ""},
        {LogLevel::Warning, "⚠️"}, {LogLevel::Error, "❌"}, {LogLevel::Severe, "‼️"},
    };
    for (const auto& [level, symbol] : symbols)
        EXPECT_EQ(Logger::symbol(level), QString::fromUtf8(symbol));
}

TEST(Logging, CapturedCallCarriesFunctionFileAndLine)
{
    krel::test::LogCapture capture(LogLevel::Debug);
    int evaluated = 0;
    auto message = [&] {
        ++evaluated;
        return QStringLiteral("built");
    };
    logVerbose(message()); // below every destination: never built
    const int line = __LINE__ + 1;
    logWarning(message());
    EXPECT_EQ(evaluated, 1);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].prefix, "⚠️");
    EXPECT_EQ(lines[0].file, "LoggingTest");
    EXPECT_EQ(lines[0].line, line);
    EXPECT_EQ(lines[0].message, "built");
    EXPECT_FALSE(lines[0].function.isEmpty());
}

// The previous start's log is kept, private too: what went wrong before a restart is in it.
TEST(Logging, ConfiguredFileIsPrivateFreshAndWrittenOnceAndKeepsThePreviousOne)
{
    krel::test::TempDir dir;
    const std::string path = dir.file("Logs/Krel.log");
    ASSERT_EQ(::mkdir(dir.file("Logs").c_str(), 0700), 0);
    {
        QFile old(QString::fromStdString(path));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("line of the previous start\n");
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }

    Logger& logger = Logger::instance();
    ASSERT_FALSE(logger.hasDestinations());
    configureLogging(logger, QString::fromStdString(path));
    configureLogging(logger, QString::fromStdString(dir.file("other.log"))); // no second set-up
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("other.log"))));

    const int line = __LINE__ + 1;
    logInfo(QStringLiteral("pushing to https://me:ghp_secret0123456789abcdefghij@github.com/me/r.git"));
    logDebug(QStringLiteral("second"));
    logVerbose(QStringLiteral("filtered"));
    // Destruction drains the queue; a fresh destination on the same file would empty it, so flush instead.
    for (int i = 0; i < 100 && readAll(path).count('\n') < 2; ++i)
        usleep(10000);

    const QString content = readAll(path);
    EXPECT_EQ(content, QStringLiteral("🔷[LoggingTest:%1] > pushing to https://***@github.com/me/r.git\n"
                                      "◽️[LoggingTest:%2] > second\n")
                           .arg(line)
                           .arg(line + 1));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string kept = dir.file("Logs/Krel.old.log");
    EXPECT_EQ(readAll(kept), QStringLiteral("line of the previous start\n"));
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Logging, FileDestinationThatCannotOpenWritesNothing)
{
    FileLogDestination destination("/nonexistent-folder/Krel.log");
    EXPECT_FALSE(destination.isOpen());
    destination.write(LogLevel::Error, "❌", "f", "File", 1, "lost");
    destination.flush();
}

TEST(Redaction, CredentialsAndTokensAreMasked)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://user:pa55@host.example/x.git", "https://***@host.example/x.git"},
        {"fetch ssh://git@host/x and https://tok@github.com/y", "fetch ssh://***@host/x and https://***@github.com/y"},
        {"Authorization: Bearer abc.def", "Authorization: Bearer ***"},
        {"GET /api?access_token=s3cr3t&page=2", "GET /api?access_token=***&page=2"},
        {"token ghp_abcdefghijklmnopqrstuvwxyz0123 used", "token *** used"},
        {"glpat-ABCDEFGHIJKLMNOPQRST1 and github_pat_11AAAAAAA0123456789abcdef", "*** and ***"},
        {"user@example.com committed to main-branch", "user@example.com committed to main-branch"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(redactSecrets(input), QString::fromUtf8(expected)) << input;
}
