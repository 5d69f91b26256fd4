#include "Git/Commands/Bugtracker/BugtrackerRulesFile.h"
#include "Git/Repository/GitModule.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <optional>
#include <gtest/gtest.h>

using namespace krel;

using krel::test::LogCapture;
using krel::test::TempDir;
using Level = BugtrackerLinkDefinition::Level;

namespace {

BugtrackerLinkDefinitionPtr rule(const QString& regex, const QString& url, const QString& name = "r",
                                 Level level = Level::Shared)
{
    auto made = BugtrackerLinkDefinition::create(name, level, regex, url);
    EXPECT_TRUE(made) << regex.toStdString();
    return made;
}

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "krel_git_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

} // namespace

TEST(Bugtracker, LinksMatchesToTheirIssues)
{
    const BugtrackerCollection issues({rule(R"(#(\d+))", "https://example.com/issues/$1")});
    const QString message = "Fix #12 and #7";
    EXPECT_EQ(issues.links(message, true),
              (QList<BugtrackerLink>{{4, 7, "https://example.com/issues/12"}, {12, 14, "https://example.com/issues/7"}}));
    EXPECT_TRUE(issues.links(message, false).isEmpty());
    EXPECT_TRUE(BugtrackerCollection().links(message, true).isEmpty());
}

TEST(Bugtracker, FillsPlaceholdersByGroup)
{
    const struct {
        QString regex;
        QString url;
        QString text;
        QString link;
    } cases[] = {
        {"#\\d+", "https://x/$1", "#5", "https://x/$1"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "https://x/$10/$1", "abcdefghij", "https://x/a0/a"},
        {"(a)(z)?-(\\d)", "https://x/$1/$2/$3", "a-4", "https://x/a/$2/4"},
        // Text put into a URL is encoded, so a message cannot change the link's path or host.
        {"see (\\S+)", "https://x/q?id=$1", "see a/../b?c&d", "https://x/q?id=a%2F..%2Fb%3Fc%26d"},
    };
    for (const auto& c : cases) {
        const auto links = BugtrackerCollection({rule(c.regex, c.url)}).links(c.text, true);
        ASSERT_EQ(links.size(), 1) << c.regex.toStdString();
        EXPECT_EQ(links[0].url, c.link) << c.regex.toStdString();
    }
}

TEST(Bugtracker, LaterRulesWinOverlapsAndOnlyWebTemplatesLink)
{
    const BugtrackerCollection issues({rule("AB-\\d+", "https://a/$0"), rule("\\d+", "https://n/")});
    EXPECT_EQ(issues.links("AB-12", true), (QList<BugtrackerLink>{{0, 3, "https://a/$0"}, {3, 5, "https://n/"}}));

    for (const char* url : {"javascript:alert(1)//$1", "file:///etc/$1", "ftp://x/$1", "/issues/$1"})
        EXPECT_TRUE(BugtrackerCollection({rule("#(\\d+)", url)}).links("#1", true).isEmpty()) << url;
    EXPECT_EQ(BugtrackerCollection({rule("#(\\d+)", "HTTP://x/$1")}).links("#1", true).size(), 1);
}

TEST(Bugtracker, InvalidExpressionsMakeNoRule)
{
    LogCapture log(krel::LogLevel::Warning);
    EXPECT_FALSE(BugtrackerLinkDefinition::create("bad", Level::Local, "(unclosed", "https://x"));
    EXPECT_EQ(log.messages(), QStringList{"Invalid bugtracker regex: '(unclosed'"});
}

TEST(Bugtracker, PathologicalExpressionGivesUpWithoutBlockingTheCaller)
{
    ensureApplication();
    // Nested quantifiers against a long near-match backtrack exponentially without a limit.
    const BugtrackerCollection issues({rule("(a|aa)+$", "https://x/$1"), rule("#(\\d+)", "https://i/$1")});
    const QString text = QString(5000, u'a') + "! #3";
    bool loopRan = false;
    QTimer::singleShot(0, [&] { loopRan = true; });
    QEventLoop loop;
    std::optional<QList<BugtrackerLink>> found;
    issues.linksAsync(text, true, &loop, [&](const QList<BugtrackerLink>& links) {
        found = links;
        loop.quit();
    });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(loopRan);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (QList<BugtrackerLink>{{5002, 5004, "https://i/3"}}));
}

TEST(Bugtracker, RulesFileRoundTrips)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("issuetracker"));
    const QList<BugtrackerLinkDefinitionPtr> rules = {rule(R"(#(\d+))", R"(https://x/\issues/$1)", "Tracker", Level::Local),
                                                      rule("JIRA-[0-9]+", "https://jira/$0", "Jira", Level::Local)};
    const auto text = bugtrackerRulesText(rules);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "# Integration with Issue Tracker\n#\n# (note that '\\' need to be escaped).\n"
                     "\n[issuetracker \"Tracker\"]\n  regex = \"#(\\\\d+)\"\n  url = \"https://x/\\\\issues/$1\"\n"
                     "\n[issuetracker \"Jira\"]\n  regex = \"JIRA-[0-9]+\"\n  url = \"https://jira/$0\"\n");
    EXPECT_EQ(text->left(text->indexOf("\n\n") + 1).toUtf8().size(), 73);
    EXPECT_FALSE(writeRulesFile(text, path));

    const auto read = BugtrackerLinkDefinition::loadIssues(path, Level::Local);
    ASSERT_EQ(read.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(*read[i], *rules[i]);
    EXPECT_TRUE(BugtrackerLinkDefinition::loadIssues(path + ".missing", Level::Local).isEmpty());

    // A quote in a name is written as it is and does not read back as that section.
    const auto quoted = bugtrackerRulesText({rule("x", "https://x", "a\"b")});
    EXPECT_FALSE(writeRulesFile(quoted, path));
    EXPECT_TRUE(BugtrackerLinkDefinition::loadIssues(path, Level::Local).isEmpty());

    EXPECT_FALSE(bugtrackerRulesText({}));
    EXPECT_FALSE(writeRulesFile(std::nullopt, path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Bugtracker, ReaderSkipsForeignSectionsAndBadLines)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("rules"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# comment\n[other \"x\"]\n  regex = \"a\"\n  url = \"https://o\"\n"
               "[issuetracker \"ok\"]\n  regex=\"#(\\\\d+)\"\n  url =  \"bad spacing\"\n  url = \"https://ok/$1\"\n"
               "  colour = \"red\"\n[issuetracker \"broken\"]\n  regex = \"(\"\n  url = \"https://b\"\n");
    file.close();
    LogCapture log(krel::LogLevel::Warning);
    const auto read = BugtrackerLinkDefinition::loadIssues(path, Level::Shared);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0]->name(), "ok");
    EXPECT_EQ(read[0]->regexString(), "#(\\d+)");
    EXPECT_EQ(read[0]->urlString(), "https://ok/$1");
    EXPECT_EQ(read[0]->level(), Level::Shared);
    EXPECT_TRUE(log.messages().contains("Cannot parse value in '  url =  \"bad spacing\"'")) << log.messages().join("|").toStdString();
    EXPECT_TRUE(log.messages().contains("Unknown section entry: 'colour'"));
    EXPECT_TRUE(log.messages().contains("Invalid bugtracker regex: '('"));
}

TEST(Bugtracker, SavingWritesEachLevelToItsFileAndReportsFailures)
{
    krel::test::TestRepo repo;
    const QString root = QString::fromStdString(repo.path());
    const QString gitDir = QString::fromStdString(repo.gitDir());
    const GitModule module(root, gitDir);
    const QString sharedPath = root + "/.issuetracker", localPath = gitDir + "/issuetracker";

    ASSERT_FALSE(saveBugtrackerRules(module, {rule("a", "https://a", "s", Level::Shared), rule("b", "https://b", "l", Level::Local),
                                              rule("c", "https://c", "sys", Level::System)}));
    EXPECT_TRUE(readAll(sharedPath).contains("[issuetracker \"s\"]"));
    EXPECT_TRUE(readAll(localPath).contains("[issuetracker \"l\"]"));
    EXPECT_FALSE(readAll(localPath).contains("sys"));

    ASSERT_FALSE(saveBugtrackerRules(module, {rule("b", "https://b", "l2", Level::Local)}));
    EXPECT_FALSE(QFile::exists(sharedPath));
    EXPECT_TRUE(readAll(localPath).contains("[issuetracker \"l2\"]"));

    // A file that cannot be replaced is an error the caller sees; the other level is still saved.
    ASSERT_TRUE(QDir(root).mkdir(".issuetracker"));
    const auto error = saveBugtrackerRules(module, {rule("a", "https://a", "s", Level::Shared),
                                                    rule("b", "https://b", "l3", Level::Local)});
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(sharedPath)) << error->toStdString();
    EXPECT_TRUE(QFileInfo(sharedPath).isDir());
    EXPECT_TRUE(readAll(localPath).contains("[issuetracker \"l3\"]"));
}
