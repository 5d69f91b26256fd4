/*
 * Compares bt_get_revision_headers with what git log prints for the same commits: author, time,
 * subject and whether a body exists. readHeaders makes the C call, copies the result into plain
 * Header values and frees the C memory, so the tests can compare ordinary vectors. The ids come
 * from a prepared history, from messages with awkward whitespace, from objects that cannot be read
 * as commits and from commits with raw times. Failures are judged by the status and by the text in
 * lastError.
 */
#include "core/walk/HistoryRepo.h"
#include "core/LastError.h"

#include <gtest/gtest.h>

using krel::test::lastError;

using namespace krel::test;

namespace {

// Keeps empty fields, and pushes what follows the last separator even if it is empty. So "a,,b"
// gives three parts, "a," gives two, and the result has at least one element.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

// An empty string counts as blank too, because the search then finds nothing and returns npos.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\f") == std::string::npos; }

struct Header {
    std::string name, email, time, subject;
    bool hasBody;
    bool operator==(const Header&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Header& h)
{
    return os << h.name << "|" << h.email << "|" << h.time << "|" << h.subject << "|" << h.hasBody;
}

// Appends to out without clearing it, in the order of ids. When the call fails, out is left as it
// was and the failing status goes back to the caller.
BtResult readHeaders(TestRepo& repo, const std::string& workingDir, const std::vector<std::string>& ids,
                     std::vector<Header>& out)
{
    const auto oids = btOids(ids);
    BtRevisionHeaders headers{};
    const BtResult status =
        bt_get_revision_headers(workingDir.c_str(), repo.gitDir().c_str(), oids.data(), oids.size(), &headers);
    if (status.rawValue != BT_OK)
        return status;
    EXPECT_EQ(headers.headers_len, ids.size());
    for (uint64_t i = 0; i < headers.headers_len; ++i) {
        const BtRevisionHeader& h = headers.headers[i];
        EXPECT_LT(h.author_index, headers.identities_len);
        // Authors sit in a table of their own, and a header refers to its author by index.
        const BtIdentity& who = headers.identities[h.author_index];
        // The strings are copied here because the free below ends the life of the C memory they
        // come from.
        out.push_back(Header{who.name, who.email, std::to_string(h.author_time), h.message, h.has_body != 0});
    }
    bt_free_revision_headers(&headers);
    return status;
}

} // namespace

TEST(RevisionHeaders, EveryCommitEqualsGitLog)
{
    TestRepo repo = makeHistoryRepo();
    repo.gc();
    std::vector<std::string> ids;
    std::vector<Header> expected;
    // Bodies contain newlines, so fields are divided by NUL and records by 0x1e instead. %aN and
    // %aE are the forms of name and email that go through the mailmap.
    const std::string log = repo.git({"log", "--all", "--use-mailmap", "--format=%H%x00%aN%x00%aE%x00%at%x00%s%x00%b%x1e"});
    for (const auto& record : split(log, '\x1e')) {
        // git log puts a newline after each record, so later records begin with one, and the piece
        // after the last separator is nothing but that newline and is skipped.
        const size_t start = record.find_first_not_of('\n');
        if (start == std::string::npos)
            continue;
        const auto fields = split(record.substr(start), '\0');
        ids.push_back(fields[0]);
        expected.push_back(Header{fields[1], fields[2], fields[3], fields[4], !blank(fields[5])});
    }
    // Without this, an empty log would make the comparisons below pass with nothing compared.
    ASSERT_GT(ids.size(), 12u);
    for (const std::string& workingDir : {repo.path(), repo.path() + "/"}) {
        std::vector<Header> headers;
        ASSERT_EQ(readHeaders(repo, workingDir, ids, headers).rawValue, BT_OK) << lastError();
        EXPECT_EQ(headers, expected);
    }
}

TEST(RevisionHeaders, SubjectsAndBodies)
{
    TestRepo repo;
    // The subject runs to the first blank line and its lines are joined by a space, so
    // "two\nlines" reads "two lines". Trailing blanks and carriage returns are dropped while
    // leading blanks stay, and a body of whitespace alone counts as no body.
    struct Case {
        std::string message, subject;
        bool hasBody;
    } cases[] = {
        {"subject\n", "subject", false},
        {"subject\n\nbody\n", "subject", true},
        {"subject\n\n\n   \n  \n", "subject", false},
        {"two\nlines\n\nbody", "two lines", true},
        {"subj\r\n\r\nbody\r\n", "subj", true},
        {"  indented  \n", "  indented", false},
    };
    std::vector<std::string> ids;
    for (const auto& c : cases) {
        // Verbatim cleanup keeps git from trimming the message; otherwise the whitespace that
        // these cases test would be gone from the commit.
        repo.git({"commit", "-q", "--allow-empty", "--cleanup=verbatim", "-F", "-"}, c.message);
        ids.push_back(repo.revParse("HEAD"));
    }
    std::vector<Header> headers;
    ASSERT_EQ(readHeaders(repo, repo.path(), ids, headers).rawValue, BT_OK) << lastError();
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(headers[i].subject, cases[i].subject) << cases[i].message;
        EXPECT_EQ(headers[i].hasBody, cases[i].hasBody) << cases[i].message;
    }
}

TEST(RevisionHeaders, Failures)
{
    TestRepo repo;
    repo.commit("one");
    std::vector<Header> headers;
    EXPECT_EQ(readHeaders(repo, repo.path(), {}, headers).rawValue, BT_OK);
    EXPECT_TRUE(headers.empty());

    EXPECT_EQ(readHeaders(repo, repo.path(), {repo.revParse("HEAD^{tree}")}, headers).rawValue, BT_FAILED);
    EXPECT_EQ(lastError(), "get commits: not a commit object");
    // The first id is a good commit, yet one missing object fails the whole call.
    EXPECT_EQ(readHeaders(repo, repo.path(), {repo.revParse("HEAD"), std::string(40, 'd')}, headers).rawValue, BT_FAILED);
    EXPECT_EQ(lastError(), "get commits: find object " + std::string(40, 'd'));

    // With --literally git stores a commit that it would otherwise refuse. The text has no blank
    // line between headers and message, which is what the parser looks for.
    const std::string broken = repo.git({"hash-object", "-t", "commit", "-w", "--literally", "--stdin"},
                                        "tree 4b825dc642cb6eb9a060e54bf8d69288fbee4904\n"
                                        "author A <a@x> 1 +0000\ncommitter A <a@x> 1 +0000\nno separator");
    EXPECT_EQ(readHeaders(repo, repo.path(), {broken.substr(0, 40)}, headers).rawValue, BT_FAILED);
    // rfind with position 0 tests for a prefix, so the text after the last colon is left open.
    EXPECT_EQ(lastError().rfind("get commits: parse " + broken.substr(0, 40) + " commit header: find commit message separator:", 0), 0u)
        << lastError();
}

// git prints no time for a commit dated before 1970; its own writer wraps such a time into 64 bits.
TEST(RevisionHeaders, TimesBefore1970ReadNegative)
{
    TestRepo repo;
    // The second number is 2^64 - 3600, which reads as -3600 in signed 64 bits. The +0100 zone
    // does not shift the time.
    const std::vector<std::string> ids{repo.commitAtRawTime("signed", "-100000000 +0000"),
                                       repo.commitAtRawTime("wrapped", "18446744073709548016 +0100")};
    std::vector<Header> headers;
    ASSERT_EQ(readHeaders(repo, repo.path(), ids, headers).rawValue, BT_OK) << lastError();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].time, "-100000000");
    EXPECT_EQ(headers[1].time, "-3600");
}
