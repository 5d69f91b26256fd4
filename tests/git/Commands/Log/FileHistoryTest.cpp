/*
 * Reads the history of a file and of a range of its lines, and holds the results against git log's
 * own answers. Both kinds can be streamed: a callback receives batches of parsed commits while
 * git's output is read. The tests join those batches and expect what one whole read gives, and two
 * parser tests feed handwritten output with its separators directly. Commits come newest first, as
 * git prints them, so index 0 is the latest change.
 */
#include "Git/Commands/Log/FileHistory.h"
#include "Git/Commands/Log/LineHistory.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Commands/Log/LogNameStatusReader.h"
#include "git/Support/HistoryFixture.h"
#include "git/Support/QueryHelpers.h"
#include "support/ShaText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace krel;

using namespace krel::test;

namespace {

// Full hashes in the order given, the same form as the lines of git log --format=%H.
std::vector<std::string> ids(const std::vector<RevisionWithFiles>& commits)
{
    std::vector<std::string> out;
    for (const auto& commit : commits)
        out.push_back(commit.revision()->sha().hexString().toStdString());
    return out;
}

// A rename is written as "old -> new" and any other change as the path alone, so one string
// comparison covers both names.
std::vector<std::string> paths(const RevisionWithFiles& commit)
{
    std::vector<std::string> out;
    for (const auto& file : commit.changedFiles())
        out.push_back((file.oldPath() ? file.oldPath()->toStdString() + " -> " : "") + file.path().toStdString());
    return out;
}

} // namespace

TEST(FileHistory, FollowsRenames)
{
    HistoryFixture fixture;
    auto& repo = fixture.repo;
    const auto module = moduleOf(repo);
    const auto history = git::log::fileHistory(*module, {{"lib", true}}, "moved/new.txt");
    ASSERT_TRUE(history.ok()) << history.error().description().toStdString();
    const auto& commits = history.value();
    // The same order and the same commits as git's own --follow, which continues under the old
    // name past the rename.
    EXPECT_EQ(ids(commits), repo.lines({"log", "--follow", "--format=%H", "--", "moved/new.txt"}));
    ASSERT_EQ(commits.size(), 3u);
    EXPECT_EQ(paths(commits[0]), std::vector<std::string>{"moved/new.txt"});
    EXPECT_EQ(paths(commits[1]), std::vector<std::string>{"old.txt -> moved/new.txt"});
    // Before the move the file had its old name.
    EXPECT_EQ(paths(commits[2]), std::vector<std::string>{"old.txt"});
    EXPECT_EQ(commits[2].revision()->header().message, "root");

    // From a start commit on, and for a name that git would quote.
    const auto older = git::log::fileHistory(*module, {}, "moved/new.txt", sha(repo.revParse("HEAD~3")));
    ASSERT_TRUE(older.ok());
    EXPECT_EQ(ids(older.value()), repo.lines({"log", "--follow", "--format=%H", "HEAD~3", "--", "moved/new.txt"}));
    // The newline in the name has to come back as a real newline, not as the quoted "\n" git
    // prints by default.
    const auto odd = git::log::fileHistory(*module, {}, "new\nline.txt");
    ASSERT_TRUE(odd.ok());
    ASSERT_EQ(odd.value().size(), 1u);
    EXPECT_EQ(paths(odd.value()[0]), std::vector<std::string>{"new\nline.txt"});
}

// A merge the file differs in from every parent (both sides merged, a conflict resolved) is in
// the file's history as git log lists it; a merge that took the file from one side, or left it
// alone, is not. Each commit names the file.
TEST(FileHistory, HoldsTheMergesGitLogListsForTheFile)
{
    TestRepo repo;
    const std::string both = repo.mergeChangingBothSides("f.txt");
    repo.branch("other");
    // Gives main a commit of its own, so that merging "other" later is a true merge and not a
    // fast-forward. It leaves f.txt alone, and so the merge takes f.txt from "other" unchanged.
    repo.commit("main o", {{"o.txt", "o\n"}});
    repo.checkout("other");
    repo.commit("other f", {{"f.txt", "other\n2\n3\n4\nside\n"}});
    repo.checkout("main");
    const std::string oneSide = repo.merge({"other"}, "f from one side");
    const auto module = moduleOf(repo);
    const auto history = git::log::fileHistory(*module, {}, "f.txt");
    ASSERT_TRUE(history.ok()) << history.error().description().toStdString();
    const auto listed = ids(history.value());
    // Without --follow or --full-history, git log drops a merge that has the same f.txt as one of
    // its parents. The two checks below pin this down for each merge, so the test does not rest on
    // git's list alone.
    EXPECT_EQ(listed, repo.lines({"log", "--format=%H", "--", "f.txt"}));
    EXPECT_NE(std::find(listed.begin(), listed.end(), both), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), oneSide), listed.end());
    for (const auto& commit : history.value())
        EXPECT_EQ(paths(commit), std::vector<std::string>{"f.txt"}) << commit.revision()->header().message.toStdString();
    // The newest change, where the blame starts, is git's, and at the merge it is the merge.
    const auto newest = git::log::newestChange(*module, "f.txt");
    ASSERT_TRUE(newest.ok());
    EXPECT_EQ(newest.value().hexString().toStdString(), listed.front());
    // Starting at the merge gives the merge itself, because its f.txt differs from both parents.
    // Its newer neighbour "other f" is not reachable from there.
    const auto atMerge = git::log::newestChange(*module, "f.txt", sha(both));
    ASSERT_TRUE(atMerge.ok());
    EXPECT_EQ(atMerge.value().hexString().toStdString(), both);
}

TEST(FileHistory, StreamsCommitsAsGitListsThemAndStopsWhenCanceled)
{
    HistoryFixture fixture;
    const auto module = moduleOf(fixture.repo);
    std::vector<std::vector<RevisionWithFiles>> batches;
    const auto collect = [&](std::vector<RevisionWithFiles> batch) { batches.push_back(std::move(batch)); };
    // No wait between deliveries: each commit is handed on as soon as it is read.
    ASSERT_TRUE(git::log::streamFileHistory(*module, {}, "moved/new.txt", std::nullopt, nullptr, collect, 0, 0).ok());
    std::vector<RevisionWithFiles> streamed;
    for (auto& batch : batches) {
        // With no wait nothing is gathered up, so a batch with two commits would mean that one was
        // held back.
        EXPECT_EQ(batch.size(), 1u);
        std::move(batch.begin(), batch.end(), std::back_inserter(streamed));
    }
    EXPECT_EQ(ids(streamed), fixture.repo.lines({"log", "--follow", "--format=%H", "--", "moved/new.txt"}));

    // collect refers to this same vector, so it has to be emptied before the cancelled run can
    // show that nothing was delivered.
    batches.clear();
    auto monitor = std::make_shared<krel::JobMonitor>();
    monitor->cancel();
    const auto canceled = git::log::streamFileHistory(*module, {}, "moved/new.txt", std::nullopt, monitor, collect);
    ASSERT_FALSE(canceled.ok());
    EXPECT_EQ(canceled.error().kind, krel::ResultError::Kind::canceled);
    EXPECT_TRUE(batches.empty());
}

TEST(FileHistory, ReaderTakesOutputInAnyPieces)
{
    // Four lines: hash, author, email and time. Replacing the digit 1 below makes new hashes and
    // also turns the time 100 into 200 and 300.
    const QString header = "1111111111111111111111111111111111111111\nA\na@x\n100\n";
    // Fields end with a NUL, and a further NUL closes the record. The first record has the subject
    // "two", a modified "f" and a rename with two paths, "o" and "n". The second ends right after
    // its header, and the third has an empty subject, one added file "g" and no closing NUL.
    const QString output = header + "two\nM" + QChar(0) + "f" + QChar(0) + "R100" + QChar(0) + "o" + QChar(0) + "n" +
                           QChar(0) + QChar(0) + QString(header).replace(u'1', u'2') + QChar(0) +
                           QString(header).replace(u'1', u'3') + "\nA" + QChar(0) + "g";
    const auto whole = LogNameStatusReader::readAll(output, {});
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_EQ(paths(whole[0]), (std::vector<std::string>{"f", "o -> n"}));
    EXPECT_EQ(whole[0].revision()->header().message, "two");
    EXPECT_TRUE(whole[1].changedFiles().empty()); // an empty subject and no files
    EXPECT_EQ(paths(whole[2]), std::vector<std::string>{"g"});

    std::vector<RevisionWithFiles> pieces;
    LogNameStatusReader reader({}, [&](RevisionWithFiles commit) { pieces.push_back(std::move(commit)); });
    // One character at a time cuts through hashes, status letters and pairs of NULs, so the reader
    // has to keep its state between calls.
    for (const QChar c : output)
        reader.feed(QString(c));
    // The last record has no closing NUL, so only the end of the input tells the reader that "g"
    // is complete.
    reader.finish();
    EXPECT_EQ(ids(pieces), ids(whole));
    EXPECT_EQ(paths(pieces[0]), paths(whole[0]));
}

namespace {

// The streamed batches of a line history put together.
GitResult<git::log::LineHistory> wholeLineHistory(const GitModule& module, const QString& path, int firstLine,
                                                  int lastLine, const std::optional<Sha>& sha = std::nullopt)
{
    git::log::LineHistory all;
    const auto read = git::log::streamLineHistory(module, path, firstLine, lastLine, sha, nullptr,
                                                  [&](git::log::LineHistory batch) {
                                                      std::move(batch.first.begin(), batch.first.end(),
                                                                std::back_inserter(all.first));
                                                      all.second.append(batch.second);
                                                  });
    if (!read.ok())
        return read.error();
    return all;
}

} // namespace

TEST(LineHistory, SplitsPerCommit)
{
    TestRepo repo;
    repo.commit("one", {{"f.txt", "a\nb\nc\nd\n"}});
    repo.commit("two", {{"f.txt", "a\nB\nc\nd\n"}});
    repo.commit("elsewhere", {{"f.txt", "a\nB\nc\nD\n"}});
    repo.commit("three", {{"f.txt", "a\nB\nC\nD\n"}});
    const auto module = moduleOf(repo);
    const auto history = wholeLineHistory(*module, "f.txt", 2, 3);
    ASSERT_TRUE(history.ok()) << history.error().description().toStdString();
    const auto& [commits, diffs] = history.value();
    EXPECT_EQ(ids(commits), repo.lines({"log", "-L2,3:f.txt", "--format=%H", "-s"}));
    ASSERT_EQ(diffs.size(), 3);
    for (const auto& diff : diffs)
        EXPECT_TRUE(diff.startsWith("diff --git a/f.txt b/f.txt\n")) << diff.toStdString();
    EXPECT_TRUE(diffs[0].contains("+C\n"));
    // The change is carried by the diff; the commit itself lists no files.
    EXPECT_TRUE(commits[0].changedFiles().empty());
    // The last commit's diff runs to the end of git's output.
    const std::string all = repo.git({"log", "-L2,3:f.txt"});
    EXPECT_TRUE(all.ends_with(diffs[2].toStdString()));

    // HEAD~2 is "two", which leaves "two" and "one".
    const auto fromStart = wholeLineHistory(*module, "f.txt", 2, 3, sha(repo.revParse("HEAD~2")));
    ASSERT_TRUE(fromStart.ok());
    EXPECT_EQ(fromStart.value().first.size(), 2u);
    // A path git does not know is an error, not an empty history.
    EXPECT_FALSE(wholeLineHistory(*module, "missing.txt", 1, 1).ok());
}

// Read as git prints them, the commits and their diffs are those of git's whole answer.
TEST(LineHistory, StreamedCommitsAreThoseOfTheWholeAnswer)
{
    TestRepo repo;
    repo.commit("one", {{"f.txt", "a\nb\nc\nd\n"}});
    // Adds an empty fifth line, so the range 2 to 5 has a diff line with nothing after its marker,
    // which must not be lost or taken for an end.
    repo.commit("two", {{"f.txt", "a\nB\nc\nd\n\n"}});
    repo.commit("three", {{"f.txt", "a\nB\nC\nd\n\n"}});
    const auto module = moduleOf(repo);
    std::vector<git::log::LineHistory> batches;
    const auto read = git::log::streamLineHistory(*module, "f.txt", 2, 5, std::nullopt, nullptr,
                                                  [&](git::log::LineHistory batch) { batches.push_back(std::move(batch)); },
                                                  0, 0);
    ASSERT_TRUE(read.ok()) << read.error().description().toStdString();
    std::vector<std::string> arguments;
    // The whole answer is asked for with the arguments lineHistoryArguments builds, so a
    // difference can only come from how the output is read.
    for (const QString& argument : git::log::lineHistoryArguments("f.txt", 2, 5, std::nullopt))
        arguments.push_back(argument.toStdString());
    const auto whole = git::log::parseLineHistory(QString::fromStdString(repo.git(arguments)));
    ASSERT_TRUE(whole.ok());
    ASSERT_EQ(batches.size(), 3u) << "one delivery per commit without a wait between them";
    QStringList diffs;
    std::vector<RevisionWithFiles> commits;
    for (auto& [batchCommits, batchDiffs] : batches) {
        diffs.append(batchDiffs);
        commits.insert(commits.end(), batchCommits.begin(), batchCommits.end());
    }
    EXPECT_EQ(diffs, whole.value().second);
    EXPECT_EQ(ids(commits), ids(whole.value().first));
}

TEST(LineHistory, Parse)
{
    // "|" stands for NUL.
    const auto text = [](QString text) { return text.replace(u'|', QChar(u'\0')); };
    const QString sha1(40, u'1');
    // An empty subject is no reason to fail.
    const auto parsed = git::log::parseLineHistory(text("|" + sha1 + "|A|a@x|100||\ndiff one\n|" + sha1 + "|B|b@x|200|second|\ndiff two"));
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().second, (QStringList{"diff one", "diff two"}));
    EXPECT_EQ(parsed.value().first[1].revision()->header().message, "second");

    // Output without a record marker counts as an empty history, not as an error.
    const auto none = git::log::parseLineHistory("no markers\n");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().first.empty() && none.value().second.isEmpty());

    // One bad hash fails the parse as a whole. The message shows the header with its NULs turned
    // into blanks, so that it can be read.
    const auto broken = git::log::parseLineHistory(text("|not a sha|A|a@x|100|s|\ndiff"));
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().kind, krel::ResultError::Kind::parseError);
    EXPECT_EQ(broken.error().description(), "Failed to parse revision in 'not a sha A a@x 100 s'");
}
