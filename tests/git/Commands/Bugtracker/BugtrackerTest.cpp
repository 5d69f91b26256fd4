/*
 * Tests issue link rules from three sides: turning matches in a message into link ranges, reading
 * and writing the rules file, and saving rules by level. The link tests build their rules through
 * one helper and look at the ranges and addresses that come back. The file tests write text and
 * read it back, and one takes git's own config listing as the reference. The saving test stays on
 * one repository, where each save starts from the files the last one left.
 */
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

// Records a failure when no rule is made but still returns, as EXPECT does not end the test.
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

// QCoreApplication keeps using argc and argv for as long as it lives, so they are static. The
// instance is made once and stays for later tests in the process.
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
    // Ends are exclusive: "#12" takes positions 4 to 6 and gives {4, 7}, "#7" takes 12 and 13 and
    // gives {12, 14}.
    const QString message = "Fix #12 and #7";
    EXPECT_EQ(issues.links(message, true),
              (QList<BugtrackerLink>{{4, 7, "https://example.com/issues/12"}, {12, 14, "https://example.com/issues/7"}}));
    EXPECT_TRUE(issues.links(message, false).isEmpty());
    EXPECT_TRUE(BugtrackerCollection().links(message, true).isEmpty());
}

TEST(Bugtracker, FillsPlaceholdersByGroup)
{
    // A placeholder has one digit, so $10 is $1 followed by a zero and gives "a0" although the
    // expression has ten groups. A placeholder stays as text when its group does not exist, as in
    // the first case, or took no part in the match, as (z)? for "a-4".
    const struct {
        QString regex;
        QString url;
        QString text;
        QString link;
    } cases[] = {
        {"#\\d+", "https://x/$1", "#5", "https://x/$1"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "https://x/$10/$1", "abcdefghij", "https://x/a0/a"},
        {"(a)(z)?-(\\d)", "https://x/$1/$2/$3", "a-4", "https://x/a/$2/4"},
        // A group goes in as written, encoded only where its place would read it otherwise: it
        // adds path segments, but cannot end the path or a query field, nor change the host.
        {"see (\\S+)", "https://x/q?id=$1", "see a/../b?c&d=e#f", "https://x/q?id=a/../b?c%26d%3De%23f"},
        {"(\\S+)#(\\d+)", "https://h.test/$1/issues/$2", "owner/repo#12", "https://h.test/owner/repo/issues/12"},
        {"([^!]+)!", "https://h.test/p/$1", "a b?c#d%!", "https://h.test/p/a%20b%3Fc%23d%25"},
        {"at (\\S+)", "https://$1.h.test/i", "at evil.test/x", "https://evil.test%2Fx.h.test/i"},
    };
    for (const auto& c : cases) {
        const auto links = BugtrackerCollection({rule(c.regex, c.url)}).links(c.text, true);
        ASSERT_EQ(links.size(), 1) << c.regex.toStdString();
        EXPECT_EQ(links[0].url, c.link) << c.regex.toStdString();
    }
}

TEST(Bugtracker, LaterRulesWinOverlapsAndOnlyWebTemplatesLink)
{
    // Alone, the first rule would cover 0 to 5 of "AB-12". The second claims 3 to 5, so the first
    // link is cut back to 0 to 3. $0 is not a placeholder and stays in the address.
    const BugtrackerCollection issues({rule("AB-\\d+", "https://a/$0"), rule("\\d+", "https://n/")});
    EXPECT_EQ(issues.links("AB-12", true), (QList<BugtrackerLink>{{0, 3, "https://a/$0"}, {3, 5, "https://n/"}}));

    // Script, file and FTP addresses and one with no scheme give no link, while an upper-case HTTP
    // passes below.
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
    // The "!" at position 5000 keeps the first rule from reaching the end of the text. "#3"
    // follows at 5002, so the second rule must still give {5002, 5004} after the first gives up.
    const QString text = QString(5000, u'a') + "! #3";
    bool loopRan = false;
    // Fires only from a running event loop, so loopRan shows that linksAsync returned and events
    // were handled.
    QTimer::singleShot(0, [&] { loopRan = true; });
    QEventLoop loop;
    std::optional<QList<BugtrackerLink>> found;
    issues.linksAsync(text, true, &loop, [&](const QList<BugtrackerLink>& links) {
        found = links;
        loop.quit();
    });
    // Upper limit of a minute: if the callback does not come, the loop ends and the check on found
    // fails instead of hanging.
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
    // The lone backslash before "issues" has to be doubled in the file and single again once read.
    const QList<BugtrackerLinkDefinitionPtr> rules = {rule(R"(#(\d+))", R"(https://x/\issues/$1)", "Tracker", Level::Local),
                                                      rule("JIRA-[0-9]+", "https://jira/$0", "Jira", Level::Local)};
    const auto text = bugtrackerRulesText(rules);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "# Integration with Issue Tracker\n#\n# (note that '\\' need to be escaped).\n"
                     "\n[issuetracker \"Tracker\"]\n  regex = \"#(\\\\d+)\"\n  url = \"https://x/\\\\issues/$1\"\n"
                     "\n[issuetracker \"Jira\"]\n  regex = \"JIRA-[0-9]+\"\n  url = \"https://jira/$0\"\n");
    // The header is counted with the newline of its last line: 33, 2 and 38 bytes make 73. indexOf
    // finds the first of the two newlines, hence the + 1.
    EXPECT_EQ(text->left(text->indexOf("\n\n") + 1).toUtf8().size(), 73);
    // An empty result means success.
    EXPECT_FALSE(writeRulesFile(text, path));

    const auto read = BugtrackerLinkDefinition::loadIssues(path, Level::Local);
    ASSERT_EQ(read.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(*read[i], *rules[i]);
    EXPECT_TRUE(BugtrackerLinkDefinition::loadIssues(path + ".missing", Level::Local).isEmpty());

    // Quotes and backslashes are escaped as git escapes them, in names too, and read back the same.
    const auto odd = rule(R"x(say "(\w+)")x", R"x(https://x/"\$1)x", R"x(a "b" \c)x", Level::Local);
    EXPECT_FALSE(writeRulesFile(bugtrackerRulesText({odd}), path));
    const auto reread = BugtrackerLinkDefinition::loadIssues(path, Level::Local);
    ASSERT_EQ(reread.size(), 1);
    EXPECT_EQ(*reread[0], *odd);

    // No rules give no text, and writing no text deletes the file that the step above left.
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
    // Only "ok" becomes a rule: "other" is a foreign section, and "broken" has an expression that
    // does not compile. In "ok" the second url replaces the first, and the unknown "colour" is
    // logged without costing the section its rule.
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
    EXPECT_TRUE(log.messages().contains("Unknown section entry: 'colour'"));
    EXPECT_TRUE(log.messages().contains("Invalid bugtracker regex: '('"));
}

// The rules file is a git configuration file: each section's last "regex" and "url" are what
// `git config -f FILE --list` names for it.
TEST(Bugtracker, RulesFileReadsAsGitConfigDoes)
{
    // Between them the texts cover comments after a header or a value, a value only partly in
    // quotes, indented and unquoted lines, mixed case, a key on the header line, and a repeated
    // key.
    const std::vector<std::string> files = {
        "[issuetracker \"a\"]\n  regex = \"A-(\\\\d+)\"\n  url = \"https://a/$1\"\n"
        "[issuetracker \"b\"] ; the second tracker\n  regex = \"B-(\\\\d+)\"\n  url = \"https://b/$1\"\n",
        "[issuetracker \"c\"]\n  regex = \"C-(\\\\d+)\" ; its keys\n  url = \"https://c/\"$1 # a comment\n",
        "\t# an indented comment\n[issuetracker \"d\"]\n    ; another\n  regex=\"D-(\\\\d+)\"\n  url =  https://d/$1\n",
        "[IssueTracker \"E\"]\n  Regex = \"E-(\\\\d+)\"\n  URL = \"https://e/$1\"\n[issuetracker \"f\"] regex = \"F\"\n  url = \"https://f\"\n",
        "[other \"g\"]\n  regex = \"G\"\n  url = \"https://g\"\n[issuetracker \"h\"]\n  regex = \"old\"\n  url = \"https://h\"\n"
        "  regex = \"H-\\\\d+\"\n",
    };
    for (const std::string& text : files) {
        TempDir dir;
        const std::string path = dir.file("rules");
        krel::test::writeFile(path, text);
        const auto listed = krel::test::runProgram({"git", "config", "-f", path, "--list"}, ".");
        ASSERT_EQ(listed.exitCode, 0) << text << listed.err;
        // name -> {regex, url}, in the order git lists the names.
        std::vector<std::pair<std::string, std::pair<std::string, std::string>>> expected;
        for (const std::string& line : krel::test::splitLines(listed.out)) {
            const std::string prefix = "issuetracker.";
            if (line.rfind(prefix, 0) != 0)
                continue;
            // In "issuetracker.a.regex=A-(\d+)" the name starts at 13 and the last dot before the
            // first "=" is at 14, giving "a" and "regex". Searching back from "=" keeps dots in a
            // value or a name from splitting the line in the wrong place.
            const size_t dot = line.rfind('.', line.find('='));
            const std::string name = line.substr(prefix.size(), dot - prefix.size());
            const std::string key = line.substr(dot + 1, line.find('=') - dot - 1);
            const std::string value = line.substr(line.find('=') + 1);
            // A vector with a search, not a sorted map, keeps git's order, which is part of the
            // comparison. A repeated key overwrites the earlier value, so "old" gives way to
            // "H-\d+".
            auto it = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == name; });
            if (it == expected.end())
                it = expected.insert(expected.end(), {name, {}});
            (key == "regex" ? it->second.first : it->second.second) = value;
        }
        std::erase_if(expected, [](const auto& e) { return e.second.first.empty() || e.second.second.empty(); });
        std::vector<std::pair<std::string, std::pair<std::string, std::string>>> ours;
        for (const auto& rule : BugtrackerLinkDefinition::readRules(QString::fromStdString(path), Level::Local))
            ours.push_back({rule.name.toStdString(), {rule.regexString.toStdString(), rule.urlString.toStdString()}});
        EXPECT_EQ(ours, expected) << text;
        // Two empty lists would also compare equal, so each text must give at least one rule.
        EXPECT_FALSE(ours.empty()) << text;
    }

    // A file git refuses gives no rules, and says why.
    TempDir dir;
    const std::string path = dir.file("rules");
    // Here the file holds \d with one backslash, an escape git does not know; the texts above
    // write it doubled.
    krel::test::writeFile(path, "[issuetracker \"x\"]\n  regex = \"#(\\d+)\"\n  url = \"https://x/$1\"\n");
    EXPECT_NE(krel::test::runProgram({"git", "config", "-f", path, "--list"}, ".").exitCode, 0);
    LogCapture log(krel::LogLevel::Warning);
    EXPECT_TRUE(BugtrackerLinkDefinition::readRules(QString::fromStdString(path), Level::Local).isEmpty());
    EXPECT_TRUE(log.messages().join('|').contains("unknown escape sequence")) << log.messages().join('|').toStdString();
}

TEST(Bugtracker, SavingWritesEachLevelToItsFileAndReportsFailures)
{
    krel::test::TestRepo repo;
    const QString root = QString::fromStdString(repo.path());
    const QString gitDir = QString::fromStdString(repo.gitDir());
    const GitModule module(root, gitDir);
    const QString sharedPath = root + "/.issuetracker", localPath = gitDir + "/issuetracker";

    // The system rule causes no error, and below it must not turn up in the local file.
    ASSERT_FALSE(saveBugtrackerRules(module, {rule("a", "https://a", "s", Level::Shared), rule("b", "https://b", "l", Level::Local),
                                              rule("c", "https://c", "sys", Level::System)}));
    EXPECT_TRUE(readAll(sharedPath).contains("[issuetracker \"s\"]"));
    EXPECT_TRUE(readAll(localPath).contains("[issuetracker \"l\"]"));
    EXPECT_FALSE(readAll(localPath).contains("sys"));

    // A save takes the full set of rules, so a level with none left loses its file.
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
