/*
 * Compares bt_get_stashes with git stash list, then feeds it damaged reflogs and an unusable
 * mailmap. listStashes flattens each stash into one text line, so the tests can build the expected
 * line from git's output and compare vectors of strings. The list depends on the stash reflog, the
 * stash commits and the mailmap in the working directory, and the tests change these one at a
 * time.
 */
#include "core/walk/HistoryRepo.h"
#include "core/LastError.h"

#include <gtest/gtest.h>

#include <fstream>

using krel::test::lastError;

using namespace krel::test;

namespace {

struct Listed {
    BtResult status{};
    std::vector<std::string> lines; // "index oid parent name email time message"
};

// On failure the lines stay empty and only the status is set. On success the strings are copied
// into the lines before the C memory is freed.
Listed listStashes(TestRepo& repo, const std::string& workingDir)
{
    BtStashes out{};
    Listed l;
    l.status = bt_get_stashes(workingDir.c_str(), repo.gitDir().c_str(), &out);
    if (l.status.rawValue != BT_OK)
        return l;
    for (uint64_t i = 0; i < out.stashes_len; ++i) {
        const BtStash& s = out.stashes[i];
        const BtIdentity& who = out.identities[s.author_index];
        l.lines.push_back(std::to_string(s.index) + " " + hexOf(s.oid) + " " + hexOf(s.parent) + " " + who.name + " " +
                          who.email + " " + std::to_string(s.author_time) + " " + s.message);
    }
    bt_free_stashes(&out);
    return l;
}

} // namespace

TEST(Stashes, EqualGitStashList)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "base");
    EXPECT_TRUE(listStashes(repo, repo.path()).lines.empty());
    // An entry with a name and one email replaces the name and keeps the address. The file stays
    // untracked, and a plain git stash push leaves untracked files in place, so the mapping
    // outlasts the stashes below.
    repo.write(".mailmap", "Mapped <test@krel.invalid>\n");
    // Each stash needs a fresh change, since git makes none from an unchanged working tree.
    repo.write("a.txt", "2");
    repo.stash("first");
    repo.write("a.txt", "3");
    // Like %s, the listed message must join the two lines of the first paragraph with a space and
    // leave out the body.
    repo.git({"stash", "push", "-q", "-m", "two lines\nsecond line\n\nbody"});
    repo.write("a.txt", "4");
    repo.stash("third");
    for (const std::string& workingDir : {repo.path(), repo.path() + "/"}) {
        const Listed l = listStashes(repo, workingDir);
        ASSERT_EQ(l.status.rawValue, BT_OK) << lastError();
        std::vector<std::string> expected;
        const auto gitLines = repo.lines({"stash", "list", "--format=%H %gd|%P|%aN %aE %at %s"});
        for (size_t i = 0; i < gitLines.size(); ++i) {
            const std::string& line = gitLines[i];
            const size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
            // The id takes 40 characters and a space follows, so the selector starts at 41. It
            // confirms that git lists stashes from index 0 upwards.
            EXPECT_EQ(line.substr(41, bar1 - 41), "stash@{" + std::to_string(i) + "}");
            // %P lists several parents for a stash; the 40 characters after the first bar are the
            // first parent, the commit the stash was made on.
            expected.push_back(std::to_string(i) + " " + line.substr(0, 40) + " " + line.substr(bar1 + 1, 40) + " " +
                               line.substr(bar2 + 1));
        }
        EXPECT_EQ(l.lines, expected);
    }
}

TEST(Stashes, ReflogProblems)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "base");
    repo.write("a.txt", "2");
    repo.stash("only");
    const std::string reflog = repo.gitDir() + "/logs/refs/stash";
    std::string content;
    {
        // getline drops the newline, so the cases below add their own. The scope closes the file
        // before it is rewritten.
        std::ifstream in(reflog);
        std::getline(in, content);
    }
    const std::string zero(40, '0');
    const std::string prefix = "read stashes in '" + repo.gitDir() + "': ";
    // Blank lines are skipped, and a line whose second field is no id adds no stash. A well-formed
    // id without an object makes the counts differ, which is an error, and so does a line that
    // cannot be split. An empty error marks a case that must succeed.
    struct Case {
        std::string reflog;
        size_t stashes;
        std::string error;
    } cases[] = {
        {"", 0, ""},
        {content + "\n\n" + zero + " garbage\n", 1, ""},
        {content + "\n" + zero + " " + std::string(40, 'e') + " x\n", 0, "Reflog entries and stashes counts don't match"},
        {content + "\nbad line\n", 0, "read stash reflog line:\n'bad line'"},
    };
    for (const auto& c : cases) {
        // The temporary stream truncates the file and closes it at the end of the statement, so
        // the content is written out before the stashes are read.
        std::ofstream(reflog, std::ios::binary) << c.reflog;
        const Listed l = listStashes(repo, repo.path());
        if (c.error.empty()) {
            EXPECT_EQ(l.status.rawValue, BT_OK) << lastError();
            EXPECT_EQ(l.lines.size(), c.stashes);
        } else {
            EXPECT_EQ(l.status.rawValue, BT_FAILED);
            EXPECT_EQ(lastError(), prefix + c.error);
        }
    }
}

// A committed folder named .mailmap survives a clone; both readers of the mailmap go on without it.
TEST(Stashes, MailmapThatIsAFolderIsIgnored)
{
    TestRepo repo;
    const std::string head =
        repo.commit("folder named .mailmap", {{".mailmap/inside", "Mapped <test@krel.invalid>\n"}, {"a.txt", "1"}});
    repo.write("a.txt", "changed");
    repo.stash("kept");
    const Listed l = listStashes(repo, repo.path());
    ASSERT_EQ(l.status.rawValue, BT_OK) << lastError();
    EXPECT_EQ(l.lines.size(), 1u);
    const auto oids = btOids({head});
    BtRevisionHeaders headers{};
    ASSERT_EQ(bt_get_revision_headers(repo.path().c_str(), repo.gitDir().c_str(), oids.data(), 1, &headers).rawValue,
              BT_OK)
        << lastError();
    ASSERT_EQ(headers.headers_len, 1u);
    // git log ends the name with a newline, so one is added here to match.
    EXPECT_EQ(std::string(headers.identities[headers.headers[0].author_index].name) + "\n",
              repo.git({"log", "-1", "--format=%aN", head})); // git ignores the folder too
    bt_free_revision_headers(&headers);
}
