/*
 * Holds the blame shown beside a diff against git's own, line by line, and checks how lines are
 * grouped into rows. For each revision in a file's history the first test runs `BlameLoader`,
 * gathers the diff and the parent's blame chunks, renders the diff as unified text and lets
 * `blameLines` join them. The expected list comes from git's blame of the revision and of its
 * parent, walked along the output of git show. The second test needs no repository: it builds the
 * diff and the chunks by hand.
 */
#include "support/ShaText.h"
#include "support/TestRepo.h"

#include "Git/Commands/Log/FileHistory.h"
#include "Git/Diff/VisualDiffRenderer.h"
#include "Git/Repository/GitModule.h"
#include "History/Blame/BlameLoader.h"
#include "History/Blame/BlameRows.h"

#include <gtest/gtest.h>

#include <optional>

namespace krel::test {
namespace {

// A file that starts in a root commit, is renamed with an edit, loses and regains its final newline.
class BlameRowsTest : public ::testing::Test {
protected:
    // One repository serves the whole suite. The test counts on these five commits and on their
    // covering a root, a rename with an edit and both newline changes.
    static void SetUpTestSuite()
    {
        repo_ = new TestRepo;
        repo_->commitFile("f.txt", "a\nb\nc\n", "add");
        repo_->commitFile("f.txt", "a\nB\nc\nd\n", "edit");
        repo_->git({"mv", "f.txt", "g.txt"});
        repo_->commit("rename", {{"g.txt", "a\nB\nc\nd\ne\n"}});
        repo_->commitFile("g.txt", "a\nX\nc\nd\ne", "no final newline");
        repo_->commitFile("g.txt", "a\nX\nc\nd\ne\nf\n", "newline again");
    }
    static void TearDownTestSuite()
    {
        delete repo_;
        repo_ = nullptr;
    }
    static TestRepo* repo_;
};
TestRepo* BlameRowsTest::repo_ = nullptr;

// git's blame of each line of the revision's whole-file diff: context and added lines from the
// revision, deleted ones from its parent.
std::vector<std::string> gitBlameOfDiffLines(TestRepo& repo, const std::string& rev, const ChangedFile& file)
{
    // Line porcelain repeats the full header for every line. A header starts with 40 hex digits
    // and a space, while source lines start with a tab, so each line of the file yields exactly
    // one sha.
    const auto blameOf = [&](const std::string& at, const QString& path) {
        std::vector<std::string> shas;
        for (const std::string& line : repo.lines({"blame", "--line-porcelain", at, "--", path.toStdString()}))
            if (line.size() > 40 && line[40] == ' ' && line.find_first_not_of("0123456789abcdef") == 40)
                shas.push_back(line.substr(0, 40));
        return shas;
    };
    const std::vector<std::string> now = blameOf(rev, file.path());
    // A root has no `rev~` to blame. The empty list is enough there, as its diff has no deleted
    // lines that would read from it.
    const bool root = repo.tryGit({"rev-parse", "--verify", "-q", rev + "~"}).exitCode != 0;
    const QString oldPath = file.oldPath().value_or(file.path());
    const std::vector<std::string> before = root ? std::vector<std::string>() : blameOf(rev + "~", oldPath);
    // The huge context puts the whole file into one hunk. With the new path alone git would show a
    // rename as an added file, so the old path is passed too.
    std::vector<std::string> args{"show", "--format=", "-M", "--unified=100000", rev, "--", file.path().toStdString()};
    if (file.oldPath())
        args.push_back(oldPath.toStdString());
    std::vector<std::string> expected;
    size_t oldLine = 0, newLine = 0;
    bool inHunk = false;
    for (const std::string& line : repo.lines(args)) {
        if (line.rfind("@@", 0) == 0) {
            inHunk = true;
            continue;
        }
        // Before the first hunk come the `---` and `+++` lines, which would count as a deletion
        // and an addition. The backslash line only remarks on a missing newline.
        if (!inHunk || line.empty() || line[0] == '\\')
            continue;
        if (line[0] == '-')
            expected.push_back(before.at(oldLine++));
        else if (line[0] == '+')
            expected.push_back(now.at(newLine++));
        else {
            // A context line exists on both sides, so both counters move. For the commit "edit"
            // the diff is a, -b, +B, c, +d: b is read from the parent's second line, and d from
            // the revision's fourth.
            expected.push_back(now.at(newLine++));
            ++oldLine;
        }
    }
    return expected;
}

TEST_F(BlameRowsTest, EveryRevisionsLinesAgreeWithGitBlame)
{
    const auto module = std::make_shared<GitModule>(q(repo_->path()), q(repo_->gitDir()));
    const auto history = git::log::fileHistory(*module, {}, QStringLiteral("g.txt"));
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history.value().size(), 5u);
    for (const RevisionWithFiles& entry : history.value()) {
        const std::string rev = entry.revision()->sha().hexString().toStdString();
        SCOPED_TRACE(entry.revision()->header().message.toStdString());
        ASSERT_FALSE(entry.changedFiles().empty());
        const BlameArgs args{entry.revision()->sha(), entry.changedFiles().front()};
        DiffPtr diff;
        BlameLines parent;
        bool finished = false;
        // The results are used right after the call, so `run` must have called back before it
        // returns. Chunks are added up, as they may arrive in several batches.
        BlameLoader::run(module, args, nullptr,
                         {.failed = [](const ResultError& error) { ADD_FAILURE() << error.description().toStdString(); },
                          .notText = [] { ADD_FAILURE() << "not text"; },
                          .diff = [&](const DiffPtr& loaded) { diff = loaded; },
                          .chunks = [&](std::vector<BlameChunk> chunks) { parent.add(chunks); },
                          .finished = [&] { finished = true; }});
        ASSERT_TRUE(diff && finished);
        // Tells the list that no more chunks will come; until then a line without a commit counts
        // as pending.
        parent.finish();
        const VisualDiff visual = VisualDiffRenderer::unified(diff, true, VisualDiff::Location::revision).visualDiff;
        std::vector<std::string> shown;
        for (const BlameItem& line : blameLines(parent, visual, entry.revision())) {
            ASSERT_EQ(line.state, BlameItem::State::known);
            shown.push_back(line.revision->sha().hexString().toStdString());
        }
        EXPECT_EQ(shown, gitBlameOfDiffLines(*repo_, rev, entry.changedFiles().front()));
    }
}

// Rows cut where the commit changes, pending and unknown stretches included; the last row
// reaches below the text.
TEST(BlameItems, RunsOfOneCommitMakeOneRow)
{
    // The first digit of the sha doubles as the tag that `summary` reads back.
    const auto revision = [](char digit) { return std::make_shared<const Revision>(shaOf(digit), RevisionHeader{}); };
    const RevisionPtr a = revision('a'), b = revision('b'), shown = revision('c');
    auto diff = std::make_shared<Diff>();
    diff->lines = {"1\n", "2\n", "3\n", "4\n", "new\n", "5\n"};
    Chunk chunk;
    chunk.fromStart = 1;
    chunk.fromLength = 5;
    chunk.toStart = 1;
    chunk.toLength = 6;
    // The ranges index `lines` and leave out their end: 0 to 4 are four context lines, 4 to 5 is
    // the added one, 5 to 6 the last context line. That makes five lines before and six after.
    SubChunk sub;
    sub.preContext = {0, 4};
    sub.added = {4, 5};
    sub.postContext = {5, 6};
    chunk.subChunks = {sub};
    diff->chunks = {chunk};
    const VisualDiff visual = VisualDiffRenderer::unified(diff, true, VisualDiff::Location::revision).visualDiff;

    BlameLines parent;
    parent.add({{1, 2, a}, {3, 1, b}});
    const auto summary = [&] {
        std::vector<std::pair<int, char>> rows;
        for (const BlameItem& item : makeBlameItems(parent, visual, shown)) {
            const char tag = item.state == BlameItem::State::pending ? 'p'
                : item.state == BlameItem::State::unknown            ? 'u'
                                                                     : char(item.revision->sha().hexString()[0].unicode());
            rows.emplace_back(item.lineCount, tag);
        }
        return rows;
    };
    using Rows = std::vector<std::pair<int, char>>;
    EXPECT_EQ(summary(), (Rows{{2, 'a'}, {1, 'b'}, {1, 'p'}, {1, 'c'}, {1 + 1, 'p'}}));
    parent.finish();
    // Lines 4 and 5 of the parent: git named none, and nothing is read past its list.
    EXPECT_EQ(summary(), (Rows{{2, 'a'}, {1, 'b'}, {1, 'u'}, {1, 'c'}, {1 + 1, 'u'}}));
}

} // namespace
} // namespace krel::test
