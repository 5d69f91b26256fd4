/*
 * Searches commits by message, author, changed text and path, and compares the hits with those of
 * git log. SearchHistory builds commits by different authors on main and one more on a side
 * branch, which lets the two scopes give different answers. search collects what the callback
 * receives, and gitLog asks git for the expected hashes. The remaining tests cover the details of
 * a hit, the limit on hits, cancelling and errors from git.
 */
#include "Git/Commands/Log/RevisionSearch.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace krel;

using namespace krel::test;
using SearchType = RevisionSearchQuery::Type;
using Scope = RevisionSearchQuery::Scope;

namespace {

struct SearchHistory {
    TestRepo repo;
    SearchHistory()
    {
        // Writes the files, stages everything and commits under the given author, which is what
        // the author searches look for.
        auto commitAs = [&](const std::string& author, const std::string& message,
                            const std::map<std::string, std::string>& files) {
            for (const auto& [name, content] : files)
                repo.write(name, content);
            repo.git({"add", "-A"});
            repo.git({"commit", "-q", "--author=" + author, "-m", message});
        };
        commitAs("Alice Smith <alice@example.org>", "Add README", {{"README", "needle[1]\n"}, {"a.txt", "a\n"}});
        commitAs("Bob <bob@example.org>", "Fix parser", {{"src/parser.c", "int x;\n"}});
        commitAs("Alice Smith <alice@example.org>", "Rename and fix±.subject",
                 {{"readme.md", "readme\n"}, {"new\nline.txt", "needle[1]\n"}});
        // git mv stages the rename itself, so the next commit needs no files of its own.
        repo.git({"mv", "src/parser.c", "src/reader.c"});
        commitAs("Carol <carol@example.org>", "Move the parser", {});
        // The side commit matches both "fix" and "needle[1]", but is not reachable from main.
        // Going back to main afterwards makes it a hit for the repository scope and not for the
        // current branch.
        repo.branch("side");
        repo.checkout("side");
        commitAs("Bob <bob@example.org>", "fix on side", {{"side.txt", "needle[1]\n"}});
        repo.checkout("main");
    }
};

// Entry i of ids is the hash of entry i of matches.
struct Found {
    std::vector<std::string> ids;
    std::vector<RevisionWithFiles> matches;
};

Found search(TestRepo& repo, SearchType type, const std::string& text, Scope scope = Scope::repository,
             std::shared_ptr<krel::JobMonitor> monitor = std::make_shared<krel::JobMonitor>())
{
    Found found;
    std::mutex mutex;
    const auto result = git::log::search(
        *moduleOf(repo), {}, RevisionSearchQuery{type, scope, qs(text)},
        [&](RevisionWithFiles match) {
            // Both lists grow under one lock, so they stay in step if matches arrive from another
            // thread. The hash is read before the match is moved away.
            std::lock_guard lock(mutex);
            found.ids.push_back(match.revision()->sha().hexString().toStdString());
            found.matches.push_back(std::move(match));
        },
        monitor);
    // A gtest ASSERT needs a function that returns void, so a failure is recorded here and the
    // list found so far is returned.
    EXPECT_TRUE(result.ok()) << result.error().description().toStdString();
    return found;
}

// Takes at most 1000 commits. The closing "--" ends the revisions, so that no name before it can
// be read as a path.
std::vector<std::string> gitLog(TestRepo& repo, std::vector<std::string> options, Scope scope)
{
    std::vector<std::string> args{"log", "--format=%H", "--max-count=1000"};
    args.insert(args.end(), options.begin(), options.end());
    if (scope == Scope::repository)
        args.insert(args.end(), {"HEAD", "--branches", "--remotes", "--tags"});
    args.push_back("--");
    return repo.lines(args);
}

} // namespace

TEST(LogSearch, AgreesWithGitLog)
{
    SearchHistory fixture;
    // text is what the search gets; gitOptions or pathspec is how git is asked for the same. The
    // brackets of "needle[1]" are meant literally, and -G takes a regular expression, so they are
    // escaped there: unescaped, the pattern would match "needle1" instead.
    struct Case {
        SearchType type;
        std::string text;
        std::vector<std::string> gitOptions;
        std::vector<std::string> pathspec;
    } cases[] = {
        {SearchType::message, "FIX", {"--grep=FIX", "--regexp-ignore-case"}, {}},
        {SearchType::author, "alice", {"--author=alice", "--regexp-ignore-case"}, {}},
        {SearchType::diffContent, "needle[1]", {"-G", "needle\\[1\\]"}, {}},
        {SearchType::diffPath, "README", {}, {":(icase)README"}},
        {SearchType::diffPath, "SRC", {}, {":(icase)SRC"}},
    };
    for (const auto& c : cases) {
        for (const Scope scope : {Scope::repository, Scope::currentBranch}) {
            auto expected = gitLog(fixture.repo, c.gitOptions, scope);
            // A pathspec must follow the "--" that gitLog puts last, so the command is built anew
            // here. The pathspec ignores case but matches whole path parts: "SRC" finds
            // src/parser.c, while "README" does not find readme.md.
            if (!c.pathspec.empty()) {
                auto args = std::vector<std::string>{"log", "--format=%H"};
                if (scope == Scope::repository)
                    args.insert(args.end(), {"HEAD", "--branches", "--remotes", "--tags"});
                args.insert(args.end(), {"--", c.pathspec[0]});
                expected = fixture.repo.lines(args);
            }
            // Two empty lists would agree without showing anything.
            ASSERT_FALSE(expected.empty()) << c.text;
            EXPECT_EQ(search(fixture.repo, c.type, c.text, scope).ids, expected) << c.text << " " << int(scope);
        }
    }
}

TEST(LogSearch, RevisionsAndFiles)
{
    SearchHistory fixture;
    const auto byMessage = search(fixture.repo, SearchType::message, "subject");
    ASSERT_EQ(byMessage.matches.size(), 1u);
    const auto& header = byMessage.matches[0].revision()->header();
    EXPECT_EQ(header.message, "Rename and fix±.subject");
    EXPECT_EQ(header.author.name, "Alice Smith");
    EXPECT_EQ(header.author.email, "alice@example.org");
    // A message search returns the commit without its files.
    EXPECT_TRUE(byMessage.matches[0].changedFiles().empty());

    // git lists the files whose changes match, unquoted and whole; the oldest match is the last
    // record of git's output.
    const auto byContent = search(fixture.repo, SearchType::diffContent, "needle[1]", Scope::currentBranch);
    ASSERT_EQ(byContent.matches.size(), 2u);
    ASSERT_EQ(byContent.matches[0].changedFiles().size(), 1u);
    EXPECT_EQ(byContent.matches[0].changedFiles()[0].path(), "new\nline.txt");
    ASSERT_EQ(byContent.matches[1].changedFiles().size(), 1u);
    EXPECT_EQ(byContent.matches[1].changedFiles()[0].path(), "README");

    // The move comes first as one file with both names, then the commit that added src/parser.c.
    const auto byPath = search(fixture.repo, SearchType::diffPath, "SRC");
    ASSERT_EQ(byPath.matches.size(), 2u);
    ASSERT_EQ(byPath.matches[0].changedFiles().size(), 1u);
    EXPECT_EQ(byPath.matches[0].changedFiles()[0].oldPath(), "src/parser.c");
    EXPECT_EQ(byPath.matches[0].changedFiles()[0].path(), "src/reader.c");
}

TEST(LogSearch, AtMostAThousandMatches)
{
    TestRepo repo;
    std::string stream;
    for (int i = 1; i <= 1001; ++i) {
        // "fix ", one digit and the line break make the 6 bytes announced by "data 6". i % 10
        // keeps the digit single: commit 1001 reads "fix 1".
        stream += "commit refs/heads/main\ncommitter C <c@example.org> " + std::to_string(1700000000 + i) +
                  " +0000\ndata 6\nfix " + std::to_string(i % 10) + "\n\n";
    }
    repo.git({"fast-import", "--quiet"}, stream);
    // All 1001 messages match, one more than the limit.
    EXPECT_EQ(search(repo, SearchType::message, "fix", Scope::currentBranch).ids.size(), 1000u);
}

TEST(LogSearch, CanceledSearchReportsNothing)
{
    SearchHistory fixture;
    const auto monitor = std::make_shared<krel::JobMonitor>();
    // Cancelled before the search starts. a.txt was committed, so an ordinary run would have
    // called the callback.
    monitor->cancel();
    bool reported = false;
    const auto result = git::log::search(
        *moduleOf(fixture.repo), {}, RevisionSearchQuery{SearchType::diffPath, Scope::repository, "a.txt"},
        [&](RevisionWithFiles) { reported = true; }, monitor);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, krel::ResultError::Kind::canceled);
    EXPECT_FALSE(reported);
}

TEST(LogSearch, GitErrorsComeBackWithGitsText)
{
    SearchHistory fixture;
    // A message is searched for as a regular expression, and "[" opens a bracket that is not
    // closed, so git itself refuses it. The error has to keep git's text for the user.
    const auto result = git::log::search(
        *moduleOf(fixture.repo), {}, RevisionSearchQuery{SearchType::message, Scope::repository, "["}, [](RevisionWithFiles) {},
        nullptr);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, krel::ResultError::Kind::gitUnknownError);
    EXPECT_FALSE(result.error().stderrText.isEmpty());
}
