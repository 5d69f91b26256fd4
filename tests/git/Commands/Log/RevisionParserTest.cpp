/*
 * Feeds the parsers with entries from a real log and with hand-made ones. parseRevisionHeader
 * takes five entries per commit (id, name, address, time, subject) and moves the position it is
 * given, so calling it repeatedly walks a list. readChangedFile reads single name-status lines.
 */
#include "Git/Commands/Log/RevisionParser.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

TEST(RevisionParser, ReadsTheHeaderOfARealLog)
{
    TestRepo repo;
    repo.commit("first subject\n\nbody");
    repo.commit("second");
    const std::string log = repo.git({"log", "--no-show-signature", "--format=%H%n%aN%n%aE%n%at%n%s"});
    const QStringList entries = qs(log).split(u'\n', Qt::SkipEmptyParts);
    qsizetype position = 0;
    std::vector<std::string> subjects;
    // The loop ends when the entries run out and a null revision comes back. Two commits make ten
    // entries, so the position must then be 10.
    while (const auto revision = git::log::parseRevisionHeader(entries, position)) {
        subjects.push_back(revision->header().message.toStdString());
        EXPECT_EQ(revision->header().author.email, "test@krel.invalid");
        EXPECT_FALSE(revision->header().hasBody);
    }
    EXPECT_EQ(subjects, (std::vector<std::string>{"second", "first subject"}));
    EXPECT_EQ(position, entries.size());
    // Setting the position back to 0 reads the newest commit again. Ten characters are the digits
    // of its time without the line break.
    EXPECT_EQ(std::to_string(git::log::parseRevisionHeader(entries, position = 0)->header().authorDate.toSecsSinceEpoch()),
              repo.git({"log", "-1", "--format=%at"}).substr(0, 10));
}

TEST(RevisionParser, BadEntriesGiveNothingAndAdvance)
{
    const QString sha(40, u'a');
    // The position is where the next call would start. A bad id uses up one entry, a bad time or a
    // missing subject four, and a complete record five.
    struct Case {
        QStringList entries;
        qsizetype position;
        bool parsed;
    } cases[] = {
        {{sha, "n", "e", "+12", "s"}, 5, true},
        {{QString(40, u'A'), "n", "e", "1", "s"}, 1, false},
        // git prints no time before 1970, or one wrapped into 64 bits.
        {{sha, "n", "e", "", "s"}, 5, true},
        {{sha, "n", "e", "18446744073709548016", "s"}, 5, true},
        {{sha, "n", "e", "1.5", "s"}, 4, false},
        {{sha, "n", "e", "12x", "s"}, 4, false},
        {{sha, "n", "e", "1"}, 4, false},
        {{}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.join('|').toStdString());
        qsizetype position = 0;
        EXPECT_EQ(git::log::parseRevisionHeader(c.entries, position) != nullptr, c.parsed);
        EXPECT_EQ(position, c.position);
    }
}

TEST(RevisionParser, NameStatusLines)
{
    // A submodule is recognised by its whole path: "lib" is one, "lib/x.c" is not.
    const std::vector<Submodule> submodules{{"lib", true}};
    const auto rename = git::log::readChangedFile("R100\told name.txt\tnew name.txt", submodules);
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->status(), ChangedFile::Status::renamed);
    EXPECT_EQ(rename->oldPath(), "old name.txt");
    EXPECT_EQ(rename->path(), "new name.txt");
    EXPECT_TRUE(git::log::readChangedFile("M\tlib", submodules)->isSubmodule());
    EXPECT_FALSE(git::log::readChangedFile("M\tlib/x.c", submodules)->isSubmodule());
    EXPECT_FALSE(git::log::readChangedFile("M no tab", submodules));
}
