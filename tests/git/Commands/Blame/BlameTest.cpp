/*
 * Compares blame chunks with what git itself reports, and feeds hand-written porcelain text to the
 * parser. For the comparison both sides are flattened to one origin per line: git's
 * --line-porcelain output directly, the chunks by repeating their revision for the lines they
 * cover. The remaining tests separate requests that succeed with no chunks from those that give an
 * error, and fix the error texts for malformed output.
 */
#include "Git/Commands/Blame/GetBlameGitCommand.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace blame {

// One line as `git blame --line-porcelain` describes it.
struct LineOrigin {
    std::string sha, author, mail, time, summary;
    // EXPECT_EQ on whole vectors relies on this comparison, so a difference in any of the five
    // fields fails the test.
    friend bool operator==(const LineOrigin&, const LineOrigin&) = default;
};

// GoogleTest prints mismatching origins through this operator, which it finds because it sits in
// the same namespace as the type.
std::ostream& operator<<(std::ostream& out, const LineOrigin& o)
{
    return out << o.sha << " " << o.author << " <" << o.mail << "> " << o.time << " " << o.summary;
}

// Relies on --line-porcelain repeating the full commit details for each line; plain --porcelain
// gives them once per commit and would leave later origins half empty.
std::vector<LineOrigin> gitOrigins(TestRepo& repo, const std::vector<std::string>& args)
{
    std::vector<LineOrigin> origins;
    // Cuts by length without checking the prefix, so callers test the line first. For the mail the
    // cut includes "<" and the substr drops ">": "author-mail <a@x>" has 17 characters, 13 go with
    // the prefix, and 17 - 14 = 3 keeps "a@x".
    auto value = [](const std::string& line, const std::string& prefix) { return line.substr(prefix.size()); };
    for (const auto& line : splitLines(repo.git(args))) {
        if (line.empty())
            continue;
        // A tab introduces the text of the blamed line, which says nothing about its origin.
        if (line[0] == '\t')
            continue;
        // A header is 40 lowercase hex digits and a space: the first character outside the hex set
        // must be at index 40. It opens a new origin, and the detail lines after it fill in
        // origins.back(), so they depend on a header having come first.
        if (line.size() > 40 && line[40] == ' ' && line.find_first_not_of("0123456789abcdef") == 40)
            origins.push_back({ line.substr(0, 40), {}, {}, {}, {} });
        else if (line.starts_with("author "))
            origins.back().author = value(line, "author ");
        else if (line.starts_with("author-mail "))
            origins.back().mail = value(line, "author-mail <").substr(0, line.size() - 14);
        else if (line.starts_with("author-time "))
            origins.back().time = value(line, "author-time ");
        else if (line.starts_with("summary "))
            origins.back().summary = value(line, "summary ");
    }
    return origins;
}

// Every line of the file once, in order, as the chunks attribute it.
std::vector<LineOrigin> chunkOrigins(const std::vector<BlameChunk>& chunks)
{
    std::vector<LineOrigin> origins;
    for (const auto& chunk : chunks) {
        EXPECT_EQ(chunk.lineNumber, int(origins.size()) + 1) << "chunks must follow each other without gaps";
        const RevisionHeader& header = chunk.revision->header();
        for (int i = 0; i < chunk.lineCount; ++i)
            origins.push_back({ chunk.revision->sha().hexString().toStdString(), header.author.name.toStdString(),
                header.author.email.toStdString(), std::to_string(header.authorDate.toSecsSinceEpoch()),
                header.message.toStdString() });
    }
    return origins;
}

std::string numbered(int from, int to, const std::string& word)
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += word + " " + std::to_string(i) + "\n";
    return text;
}

} // namespace blame

using namespace blame;

TEST(Blame, ChunksCoverEveryLineAsGitBlameSays)
{
    TestRepo repo;
    // The message has a body so that the hasBody check below means something: porcelain output
    // carries only the summary line.
    repo.commit("first\n\nwith a body", { { "old.txt", numbered(1, 12, "line") } });
    repo.git({ "config", "user.name", "Second Author" });
    repo.git({ "config", "user.email", "second@example.com" });
    // One commit owns two separate groups.
    repo.commit("second", { { "old.txt", "top\n" + numbered(2, 6, "line") + "middle\n" + numbered(8, 12, "line") } });
    // The same text returns under a new path in the next commit, so blame follows the rename and
    // still credits the lines to the commits that wrote them.
    repo.remove("old.txt");
    repo.commit(
        "renamed", { { "dir/new.txt", "top\n" + numbered(2, 6, "line") + "middle\n" + numbered(8, 12, "line") } });
    repo.commit("third",
        { { "dir/new.txt",
            "top\n" + numbered(2, 6, "line") + "middle\n" + numbered(8, 11, "line") + "\tindented last\n\n" } });
    const auto module = moduleOf(repo);
    const GetBlameGitCommand command;

    // gitArgs puts the same question to git directly. No revision means the work tree, and old.txt
    // is asked for at HEAD~2, the last commit that still has it.
    struct Case {
        QString path;
        std::optional<QString> revision;
        std::vector<std::string> gitArgs;
    } cases[] = {
        { "dir/new.txt", std::nullopt, { "blame", "--line-porcelain", "--", "dir/new.txt" } },
        { "dir/new.txt", "HEAD~1", { "blame", "--line-porcelain", "HEAD~1", "--", "dir/new.txt" } },
        { "old.txt", "HEAD~2", { "blame", "--line-porcelain", "HEAD~2", "--", "old.txt" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " at " + c.revision.value_or("the work tree").toStdString());
        const auto chunks = command.execute(*module, c.path, c.revision);
        ASSERT_TRUE(chunks.ok()) << chunks.error().description().toStdString();
        EXPECT_EQ(chunkOrigins(chunks.value()), gitOrigins(repo, c.gitArgs));
        for (const auto& chunk : chunks.value())
            EXPECT_FALSE(chunk.revision->header().hasBody);
    }

    // The first commit's two groups share one revision.
    const auto chunks = command.execute(*module, "dir/new.txt", std::nullopt).value();
    std::map<std::string, std::vector<const Revision*>> byCommit;
    for (const auto& chunk : chunks)
        byCommit[chunk.revision->sha().hexString().toStdString()].push_back(chunk.revision.get());
    // Compares pointers, not contents: groups of one commit must share the same object. The raw
    // pointers stay valid because chunks outlives the map.
    for (const auto& [sha, revisions] : byCommit)
        for (const Revision* revision : revisions)
            EXPECT_EQ(revision, revisions.front()) << sha;
    EXPECT_EQ(byCommit[repo.revParse("HEAD~3")].size(), 2u);
}

TEST(Blame, MissingPathsAndRevisionsGiveNoChunks)
{
    TestRepo repo;
    repo.commit("root", { { "f.txt", "one\n" }, { "empty.txt", "" } });
    const auto module = moduleOf(repo);
    const GetBlameGitCommand command;
    // The repository has a single commit, so HEAD^ does not exist. The empty file does exist but
    // has no lines to attribute; all four cases succeed with an empty list.
    for (const auto& [path, revision] :
        std::vector<std::pair<QString, std::optional<QString>>> { { "nope.txt", std::nullopt }, { "f.txt", "HEAD^" },
            { "f.txt", "no-such-revision" }, { "empty.txt", "HEAD" } }) {
        SCOPED_TRACE(path.toStdString());
        const auto chunks = command.execute(*module, path, revision);
        ASSERT_TRUE(chunks.ok()) << chunks.error().description().toStdString();
        EXPECT_TRUE(chunks.value().empty());
    }
    // A path that leaves the work tree is reported as an error, unlike a path that is merely
    // missing.
    const auto outside = command.execute(*module, "../f.txt", std::nullopt);
    ASSERT_FALSE(outside.ok());
    EXPECT_EQ(outside.error().kind, ResultError::Kind::gitUnknownError);
}

TEST(Blame, PorcelainOddities)
{
    const std::string a(40, 'a'), b(40, 'b');
    auto details = [](const std::string& sha, const std::string& between) {
        return sha
            + " 1 1 1\nauthor A\nauthor-mail <a@x>\nauthor-time 7\nauthor-tz +0000\ncommitter C\n"
              "committer-mail <c@x>\ncommitter-time 7\ncommitter-tz +0000\nsummary S\n"
            + between + "filename f\n\tline\n";
    };
    struct Case {
        std::string output;
        std::optional<int> chunks; // none: a parse error
        QString error;
    } cases[] = {
        { "", 0, {} },
        { details(a, "boundary\nprevious " + b + " f\n") + a + " 2 2\nfilename f\n\tsecond\n", 1, {} },
        { details(a, "") + a + " 5 5 1\n\tfar\n" + details(b, "").replace(0, 40, b), 3, {} },
        { a + " 1\n", std::nullopt, "Can't parse blame header line: '" + QString::fromStdString(a) + " 1'." },
        { details(std::string(40, 'A'), ""), std::nullopt, "Cannot parse blame." },
        { a + " 1 1 1\nauthor-mail <a@x>\n\tline\n", std::nullopt, "Cannot parse blame." },
        { a + " 1 1 1\nauthor A\nauthor-mail <a@x>\n", std::nullopt, "Cannot parse blame." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        LogCapture log;
        const auto result = GetBlameGitCommand().parse(QString::fromStdString(c.output));
        if (c.chunks) {
            ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
            EXPECT_EQ(int(result.value().size()), *c.chunks);
            // Empty output parses to no chunks, so there is no front() to look at.
            if (!result.value().empty()) {
                EXPECT_EQ(result.value().front().revision->header().author, (UserIdentity { "A", "a@x" }));
            }
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().kind, ResultError::Kind::parseError);
            EXPECT_EQ(result.error().text, c.error);
        }
    }
}
