/*
 * Exercises whole-tree stashing, stashing of chosen paths, the listing of ignored files and the
 * applying of stashes on real repositories, then asks git itself what came out. The path tests
 * change files, read the status, pick entries from it and hand them to the operation, so every
 * change has to be on disk before the status is read. What the newest stash holds is then compared
 * with the names the test wrote. The failure tests record the status first, block the stash
 * reference second, and require the recorded status again afterwards.
 */
#include "Git/Commands/Repository/Repository.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/Stashes/ApplyStash.h"
#include "Git/Commands/Stashes/StashChangesOfPaths.h"
#include "Git/Commands/Stashes/StashLocalChanges.h"
#include "git/Support/GermanGitMessages.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <sys/resource.h>

using namespace krel;

using namespace krel::test;

namespace {

// The work tree's files as git's status parser gives them, chosen by path.
std::vector<ChangedFile> statusFilesNamed(TestRepo& repo, const std::set<std::string>& paths)
{
    // With -z the paths arrive unquoted and end in NUL, so a name like "*.txt" comes through byte
    // for byte. --untracked-files=all names each file inside an untracked folder; otherwise git
    // may report just the folder, which would match no wanted path.
    const QString output = qs(repo.git({"status", "--porcelain", "-z", "--untracked-files=all"}));
    std::vector<ChangedFile> chosen;
    for (const ChangedFile& file :
         GetChangedFilesGitCommand().parseLines(GetChangedFilesGitCommand::records(output), {}).changedFiles)
        if (paths.count(file.path().toStdString()))
            chosen.push_back(file);
    // A wanted path that git does not report is dropped without an error. Callers therefore assert
    // the size of the result before they use it.
    return chosen;
}

// Looks at the newest stash only. --include-untracked adds the files kept in the stash's separate
// commit for untracked files, and --no-renames splits a rename into its two paths, so a moved file
// counts under its old and its new name.
std::set<std::string> stashedPaths(TestRepo& repo)
{
    const auto names =
        nulSeparated(repo.git({"stash", "show", "--include-untracked", "--no-renames", "--name-only", "-z", "stash@{0}"}));
    return {names.begin(), names.end()};
}

// Duplicates collapse here, so comparing the size of the list with the size of the set reveals a
// path that was listed twice.
std::set<std::string> asSet(const QStringList& paths)
{
    std::set<std::string> set;
    for (const QString& path : paths)
        set.insert(path.toStdString());
    return set;
}

// Makes every later stash fail to store: "refs/stash" cannot be a reference while a reference
// lives below it.
void blockStashReference(TestRepo& repo)
{
    // Works only while no stash exists yet: with "refs/stash" in place git would refuse this
    // reference for the same reason. Tests call it after their setup and before the first stash.
    repo.git({"update-ref", "refs/stash/blocker", "HEAD"});
}

size_t occurrences(const QString& text, const QString& part)
{
    return size_t(text.count(part));
}

TestRepo repoWithOneCommit()
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}, {"keep.txt", "k\n"}});
    return repo;
}

} // namespace

TEST(StashLocalChanges, AnswersWhetherAStashWasMade)
{
    TestRepo repo = repoWithOneCommit();
    const GermanGitMessages german;
    // A clean work tree is a success that answers false, not an error, so ok() and value() are
    // checked separately.
    const auto clean = git::stashes::stashLocalChanges(*moduleOf(repo), std::nullopt, true, newMonitor());
    ASSERT_TRUE(clean.ok()) << describe(clean);
    EXPECT_FALSE(clean.value());
    EXPECT_TRUE(repo.lines({"stash", "list"}).empty());

    repo.write("a.txt", "changed\n");
    repo.write("new.txt", "untracked\n");
    // The untracked file has to travel along: "new.txt" is expected in the stash and the work tree
    // ends up clean. Git puts "On main: " before the given message.
    const auto made = git::stashes::stashLocalChanges(*moduleOf(repo), QStringLiteral("before pull"), true, newMonitor());
    ASSERT_TRUE(made.ok()) << describe(made);
    EXPECT_TRUE(made.value());
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"On main: before pull"});
    EXPECT_EQ(stashedPaths(repo), (std::set<std::string>{"a.txt", "new.txt"}));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}

TEST(StashLocalChanges, AFailedStashTakesTheNewFilesOutOfTheIndexAgain)
{
    TestRepo repo = repoWithOneCommit();
    repo.write("a.txt", "changed\n");
    repo.write("new.txt", "untracked\n");
    const std::string status = repo.git({"status", "--porcelain"});
    blockStashReference(repo);
    const auto failed = git::stashes::stashLocalChanges(*moduleOf(repo), std::nullopt, true, newMonitor());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(repo.git({"status", "--porcelain"}), status);
}

TEST(StashChangesOfPaths, HoldsExactlyTheChosenFiles)
{
    TestRepo repo = repoWithOneCommit();
    // Status reports this move as one entry under the new name, with a.txt as its old path.
    // Choosing "renamed.txt" must therefore bring the deletion of a.txt into the stash as well.
    repo.git({"mv", "a.txt", "renamed.txt"});
    repo.git({"rm", "-q", "b.txt"});
    // Taken as a pattern, this name would match every .txt file, keep.txt included. It has to
    // reach git as a literal path, and keep.txt staying modified at the end shows that it did.
    repo.write("*.txt", "named like a pattern\n");
    repo.write("keep.txt", "not chosen\n");
    const auto chosen = statusFilesNamed(repo, {"renamed.txt", "b.txt", "*.txt"});
    ASSERT_EQ(chosen.size(), 3u);

    const auto monitor = newMonitor();
    const auto stashed = git::stashes::stashChangesOfPaths(*moduleOf(repo), QStringLiteral("chosen"), chosen, monitor);
    ASSERT_TRUE(stashed.ok()) << describe(stashed) << monitor->output().toStdString();
    // Three chosen entries give four paths, because the rename contributes both of its sides.
    EXPECT_EQ(stashedPaths(repo), (std::set<std::string>{"a.txt", "renamed.txt", "b.txt", "*.txt"}));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"On main: chosen"});
    EXPECT_EQ(repo.git({"status", "--porcelain"}), " M keep.txt\n");
}

TEST(StashChangesOfPaths, AFailedStashLeavesTheStatusAsItWas)
{
    TestRepo repo = repoWithOneCommit();
    repo.git({"mv", "a.txt", "renamed.txt"});
    repo.git({"rm", "-q", "b.txt"});
    repo.write("c.txt", "staged\n");
    repo.git({"add", "c.txt"});
    repo.write("new.txt", "untracked\n");
    // Covers four kinds of change at once: a staged rename, a staged deletion, a staged edit and
    // an untracked file. Each would come back differently if the index were merely reset after the
    // failure.
    const auto chosen = statusFilesNamed(repo, {"renamed.txt", "b.txt", "c.txt", "new.txt"});
    ASSERT_EQ(chosen.size(), 4u);
    const std::string status = repo.git({"status", "--porcelain", "--untracked-files=all"});
    // Status gives only letters for each path, while this listing also pins the mode and blob id,
    // so the staged content of c.txt must be the same as before.
    const std::string index = repo.git({"ls-files", "--stage"});
    blockStashReference(repo);

    const auto failed = git::stashes::stashChangesOfPaths(*moduleOf(repo), std::nullopt, chosen, newMonitor());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), status);
    EXPECT_EQ(repo.git({"ls-files", "--stage"}), index);
}

TEST(StashChangesOfPaths, FiveThousandPaths)
{
    TestRepo repo = repoWithOneCommit();
    std::set<std::string> names;
    // Names are 39 to 42 characters long, since the fixed text takes 38 and the number one to four
    // digits. Together they make 208,890 characters of paths, before any separators.
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "untracked-with-a-rather-long-name-" + std::to_string(i) + ".txt";
        repo.write(name, "x\n");
        names.insert(name);
    }
    const auto chosen = statusFilesNamed(repo, names);
    ASSERT_EQ(chosen.size(), names.size());
    const auto stashed = git::stashes::stashChangesOfPaths(*moduleOf(repo), std::nullopt, chosen, newMonitor());
    ASSERT_TRUE(stashed.ok()) << describe(stashed);
    EXPECT_EQ(stashedPaths(repo), names);
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}

// Children started while this lives have git's smallest room for arguments (128 KiB, a quarter
// of their stack), so that a modest test passes what a large repository would.
class SmallArgumentRoom {
public:
    // The limit belongs to the whole process and is inherited by each child it starts, so an
    // instance should live only around the calls that need it.
    SmallArgumentRoom()
    {
        getrlimit(RLIMIT_STACK, &saved_);
        rlimit small = saved_;
        // A quarter of 512 KiB gives the 128 KiB. Only the soft limit is lowered; the hard limit
        // stays as it was, which lets the destructor raise the soft one again without special
        // rights.
        small.rlim_cur = 512 * 1024;
        setrlimit(RLIMIT_STACK, &small);
    }
    ~SmallArgumentRoom() { setrlimit(RLIMIT_STACK, &saved_); }

private:
    rlimit saved_{};
};

TEST(StashChangesOfPaths, PathsBeyondTheArgumentLimitAreStashedAndCleared)
{
    TestRepo repo = repoWithOneCommit();
    std::set<std::string> names;
    // 800 names of 200 characters: 160 KiB.
    const std::string padding(180, 'n');
    // Starting at 1000 keeps every number at four digits, 1000 to 1799, so each name has 180 + 1 +
    // 4 + 4 = 189 characters. The 800 names make 151,200 characters, more than the 131,072 bytes
    // of 128 KiB.
    for (int i = 0; i < 800; ++i) {
        const std::string name = padding + "-" + std::to_string(1000 + i) + ".txt";
        repo.write(name, "one\n");
        names.insert(name);
    }
    // The files are committed before they change, so the stash has to restore tracked files to
    // "one" rather than delete untracked ones.
    repo.git({"add", "-A"});
    repo.git({"commit", "-q", "-m", "files"});
    for (const auto& name : names)
        repo.write(name, "two\n");
    repo.write("kept.txt", "not chosen\n");
    const auto chosen = statusFilesNamed(repo, names);
    ASSERT_EQ(chosen.size(), names.size());
    // Created after the setup and the status query, which then run with the normal limit. It stays
    // in force to the end of the test, but the git calls below name none of the 800 paths.
    SmallArgumentRoom room;
    const auto monitor = newMonitor();
    const auto stashed = git::stashes::stashChangesOfPaths(*moduleOf(repo), QStringLiteral("many"), chosen, monitor);
    ASSERT_TRUE(stashed.ok()) << describe(stashed);
    // git's own clearing ran out of room; the paths went back on standard input.
    EXPECT_TRUE(monitor->output().contains("Argument list too long")) << monitor->output().toStdString();
    EXPECT_EQ(stashedPaths(repo), names);
    // The unchosen file is still there, so the clearing was limited to the chosen paths.
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "?? kept.txt\n");
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"On main: many"});
}

TEST(ListIgnoredFiles, EqualsGitAsASet)
{
    TestRepo repo = repoWithOneCommit();
    // Both files are tracked although they match the patterns, so they are expected in either pass
    // of the loop. The modified a.txt matches no pattern and must stay out.
    repo.commit("more", {{"build/out.o", "o\n"}, {"docs/é.log", "l\n"}});
    repo.write("tmp.log", "untracked\n");
    repo.write("build/new.o", "untracked\n");
    repo.write("a.txt", "modified\n");
    const QStringList patterns{QStringLiteral("*.log"), QStringLiteral("*.o")};
    for (const bool untracked : {false, true}) {
        SCOPED_TRACE(untracked);
        // The reference answer comes from git with the same two patterns. Asked for both -c and
        // -m, git can print a modified file twice, which is why the comparison uses sets and
        // duplicates are checked apart.
        std::vector<std::string> arguments{"ls-files", "-z", "-m", "-c", "-i", "--exclude=*.log", "--exclude=*.o"};
        // Without -o two paths are expected, build/out.o and docs/é.log; with it tmp.log and
        // build/new.o join them, making four.
        if (untracked)
            arguments.push_back("-o");
        const auto expected = nulSeparated(repo.git(arguments));
        const auto listed = git::repository::ignoredFiles(*moduleOf(repo), patterns, untracked);
        ASSERT_TRUE(listed.ok()) << describe(listed);
        EXPECT_EQ(size_t(listed.value().size()), asSet(listed.value()).size()) << "a path listed twice";
        EXPECT_EQ(asSet(listed.value()), std::set<std::string>(expected.begin(), expected.end()));
        // By default git prints such a name in quotes with octal escapes. Finding the plain form
        // shows that the path was read unescaped.
        EXPECT_EQ(asSet(listed.value()).count("docs/é.log"), 1u);
    }
}

TEST(ApplyStash, ReflogSelectorsGoToGitAsFullReferenceNames)
{
    TestRepo repo = repoWithOneCommit();
    repo.write("a.txt", "stashed\n");
    repo.stash("one");
    const auto monitor = newMonitor();
    const auto applied = git::stashes::applyStash(*moduleOf(repo), QStringLiteral("stash@{0}"), false, monitor);
    ASSERT_TRUE(applied.ok()) << describe(applied) << monitor->output().toStdString();
    // The monitor's output holds the command line, so the test can see the exact name passed to
    // git and not just that the apply worked.
    EXPECT_NE(monitor->output().indexOf(QLatin1String("stash apply --index refs/stash@{0}")), -1)
        << monitor->output().toStdString();
    EXPECT_EQ(fileContents(repo.file("a.txt")), "stashed\n");
    EXPECT_EQ(repo.lines({"stash", "list"}).size(), 1u);

    // The change was never staged, so the index still holds the committed text and this puts it
    // back, giving the next applies an unmodified file.
    repo.git({"checkout", "--", "a.txt"});
    const auto popped = git::stashes::applyStash(*moduleOf(repo), QStringLiteral("Stash@{0}"), true, newMonitor());
    EXPECT_FALSE(popped.ok()) << "a name that is no selector goes to git unchanged";
    // The failed pop left the stash in place, so its id can still be read. Git applies a stash by
    // commit id, but drops one only by its reflog selector, hence no pop here.
    const auto byId = git::stashes::applyStash(*moduleOf(repo), qs(repo.revParse("refs/stash")), false, newMonitor());
    ASSERT_TRUE(byId.ok()) << describe(byId);
    EXPECT_EQ(fileContents(repo.file("a.txt")), "stashed\n");
}

TEST(ApplyStash, AnIndexConflictFallsBackToTheWorkTreeOnce)
{
    TestRepo repo;
    const GermanGitMessages german;
    repo.commit("base", {{"a.txt", "1\n2\n3\n4\n5\n6\n7\n8\n"}});
    repo.write("a.txt", "one\n2\n3\n4\n5\n6\n7\n8\n");
    repo.git({"add", "a.txt"});
    repo.stash("staged change");
    // Within the context of the stashed hunk, far enough away for a clean merge.
    repo.commitFile("a.txt", "1\n2\n3\nfour\n5\n6\n7\n8\n", "nearby");

    const auto monitor = newMonitor();
    const auto applied = git::stashes::applyStash(*moduleOf(repo), QStringLiteral("stash@{0}"), false, monitor);
    ASSERT_TRUE(applied.ok()) << describe(applied) << monitor->output().toStdString();
    EXPECT_EQ(fileContents(repo.file("a.txt")), "one\n2\n3\nfour\n5\n6\n7\n8\n");
    // One run with --index and one without make up the fallback. The two search texts cannot match
    // the same command, since --index stands between "apply" and the selector.
    EXPECT_EQ(occurrences(monitor->output(), QStringLiteral("stash apply --index")), 1u);
    EXPECT_EQ(occurrences(monitor->output(), QStringLiteral("stash apply refs/stash@{0}")), 1u);

    const auto other = newMonitor();
    // No such entry exists, which is not an index conflict. The shorter search text below matches
    // both forms of the command, so a count of one rules out a retry.
    EXPECT_FALSE(git::stashes::applyStash(*moduleOf(repo), QStringLiteral("stash@{5}"), false, other).ok());
    EXPECT_EQ(occurrences(other->output(), QStringLiteral("stash apply")), 1u) << "no second run for other failures";

    // Popped, the stash stays: only it still knows what was staged.
    repo.git({"checkout", "-q", "--", "a.txt"});
    const std::string stash = repo.revParse("refs/stash");
    // Success here does not mean that the stash is gone: when the fallback was used, the call
    // succeeds and the entry remains, as the unchanged id shows.
    const auto popped = git::stashes::applyStash(*moduleOf(repo), QStringLiteral("stash@{0}"), true, newMonitor());
    ASSERT_TRUE(popped.ok()) << describe(popped);
    EXPECT_EQ(fileContents(repo.file("a.txt")), "one\n2\n3\nfour\n5\n6\n7\n8\n");
    EXPECT_EQ(repo.revParse("refs/stash"), stash);
}
