/*
 * Checks how the operation a repository is in the middle of is recognised: merge, squash,
 * cherry-pick, revert, a series of picks, bisect, rebase, or unmerged files alone. The tests bring
 * a real repository to such a stop with git, then stateOf gathers the status and the branches and
 * asks for the state. One test has a state file vanish during the reading, and the last one checks
 * the small file readers by themselves. The git steps must run in the order given, as later ones
 * build on the commits and conflicts left by earlier ones.
 */
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/ReadRepositoryState.h"
#include "Git/Refs/SymbolicReference.h"
#include "git/Support/QueryHelpers.h"
#include "git/Support/GitIs.h"
#include "support/StubPrograms.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using S = RepositoryState;

namespace {

// Builds the branch list from git's output, one line per branch: 40 digits of commit id, a blank,
// then the full name. Hence the cuts at 40 and 41.
QList<ReferencePtr> branches(TestRepo& repo)
{
    QList<ReferencePtr> refs;
    for (const auto& line : repo.lines({"for-each-ref", "--format=%(objectname) %(refname)", "refs/heads/"})) {
        const auto sha = *Sha::fromString(QStringView(qs(line.substr(0, 40))));
        refs.append(Reference::create(sha, false, qs(line.substr(41)), std::nullopt, {}, Reference::epoch()));
    }
    return refs;
}

// Takes the changed files and branches afresh on each call, so it must be called after the
// repository has been arranged. The submodule list is left empty, as these repositories have none.
krel::GitResult<RepositoryState> stateOf(TestRepo& repo)
{
    const std::string output = repo.git({"status", "--porcelain", "-z"});
    const auto files = GetChangedFilesGitCommand().parseLines(GetChangedFilesGitCommand::records(qs(output)), {});
    return git::status::repositoryState(*moduleOf(repo), files.changedFiles, branches(repo));
}

// main and other both change conflict.txt.
void conflictingBranches(TestRepo& repo)
{
    // Both branches change the same single line since base, so merging or picking one into the
    // other has to conflict. The helper ends on main, where the cases start.
    repo.commit("base", {{"conflict.txt", "base\n"}, {"x.txt", "x\n"}});
    repo.branch("other");
    repo.commit("ours", {{"conflict.txt", "ours\n"}});
    repo.checkout("other");
    repo.commit("theirs", {{"conflict.txt", "theirs\n"}});
    repo.checkout("main");
}

} // namespace

TEST(RepositoryStateDetection, CleanRepositoryIsOk)
{
    TestRepo repo;
    repo.commit("one");
    const auto state = stateOf(repo);
    ASSERT_TRUE(state.ok());
    EXPECT_TRUE(state.value().as<S::Ok>());
}

TEST(RepositoryStateDetection, StoppedOperations)
{
    // arrange brings git to a stop and check inspects the state read afterwards. Commands expected
    // to end in a conflict go through tryGit. In the squash case -X theirs settles the conflict,
    // so git ends normally with the result staged but not committed.
    struct Case {
        const char* name;
        std::function<void(TestRepo&)> arrange;
        std::function<void(TestRepo&, const RepositoryState&)> check;
    } cases[] = {
        {"merge",
         [](TestRepo& r) { r.tryGit({"merge", "other"}); },
         [](TestRepo& r, const RepositoryState& s) {
             const auto* merge = s.as<S::MergeInProgress>();
             ASSERT_TRUE(merge);
             // MERGE_HEAD holds a bare commit id, yet the state has to name the branch standing at
             // that commit.
             EXPECT_EQ(merge->remote->fullReference(), "refs/heads/other");
             EXPECT_EQ(merge->local->sha().hexString().toStdString(), r.revParse("HEAD"));
             ASSERT_EQ(merge->unmergedFiles.size(), 1u);
             EXPECT_EQ(merge->unmergedFiles[0].path(), "conflict.txt");
         }},
        {"squash",
         [](TestRepo& r) { r.git({"merge", "-q", "--squash", "-X", "theirs", "other"}); },
         [](TestRepo&, const RepositoryState& s) { EXPECT_TRUE(s.as<S::SquashInProgress>()); }},
        {"cherry-pick",
         [](TestRepo& r) { r.tryGit({"cherry-pick", "other"}); },
         [](TestRepo& r, const RepositoryState& s) {
             const auto* pick = s.as<S::CherryPickInProgress>();
             ASSERT_TRUE(pick);
             EXPECT_EQ(pick->cherryPickHead->sha().hexString().toStdString(), r.revParse("other"));
             EXPECT_EQ(pick->unmergedFiles.size(), 1u);
         }},
        {"revert",
         [](TestRepo& r) {
             // A further change to the same line makes undoing the commit before it conflict, so
             // the revert stops.
             r.commit("more", {{"conflict.txt", "more\n"}});
             r.tryGit({"revert", "--no-edit", "HEAD~1"});
         },
         [](TestRepo& r, const RepositoryState& s) {
             const auto* revert = s.as<S::RevertInProgress>();
             ASSERT_TRUE(revert);
             // The stopped revert has made no commit, so HEAD is still "more" and HEAD~1 still the
             // commit being undone.
             EXPECT_EQ(revert->revertHead.hexString().toStdString(), r.revParse("HEAD~1"));
         }},
        {"sequencer",
         [](TestRepo& r) {
             // other gets a second commit, so the series has two picks. The first conflicts, and
             // once it is settled the second is still waiting.
             r.checkout("other");
             r.commit("two", {{"two.txt", "2\n"}});
             r.checkout("main");
             r.tryGit({"cherry-pick", "other~1", "other"});
             r.git({"checkout", "--theirs", "conflict.txt"});
             r.git({"add", "conflict.txt"});
             // Committing the resolution ends the pick but not the series.
             r.git({"commit", "-q", "--no-edit"});
         },
         [](TestRepo&, const RepositoryState& s) { EXPECT_TRUE(s.as<S::SequencerInProgress>()); }},
        {"unmerged without state",
         [](TestRepo& r) {
             r.tryGit({"merge", "other"});
             // Without MERGE_HEAD nothing names the operation any more, but the index still holds
             // the conflict.
             QFile::remove(qs(r.file(".git/MERGE_HEAD")));
         },
         [](TestRepo&, const RepositoryState& s) {
             const auto* unmerged = s.as<S::UnmergedFiles>();
             ASSERT_TRUE(unmerged);
             EXPECT_EQ(unmerged->reference->fullReference(), "refs/heads/main");
         }},
        {"bisect",
         [](TestRepo& r) {
             // Three more commits leave one between the good end and the bad end, so bisect has a
             // commit to check out.
             for (int i = 0; i < 3; ++i)
                 r.commit("step " + std::to_string(i));
             r.git({"bisect", "start"});
             r.git({"bisect", "bad"});
             r.git({"bisect", "good", "HEAD~2"});
         },
         [](TestRepo&, const RepositoryState& s) {
             const auto* bisect = s.as<S::BisectInProgress>();
             ASSERT_TRUE(bisect);
             // Bisect has detached HEAD by now, so the starting branch must come from what git
             // noted when the bisect began.
             EXPECT_EQ(bisect->start->objectName(), "refs/heads/main");
             EXPECT_TRUE(bisect->current.has_value());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        conflictingBranches(repo);
        c.arrange(repo);
        const auto state = stateOf(repo);
        ASSERT_TRUE(state.ok()) << state.error().description().toStdString();
        c.check(repo, state.value());
    }
}

// An operation finished in a terminal while its state was read: the state goes on to what the
// repository is now, never a failed refresh.
TEST(RepositoryStateDetection, AStateFileGitRemovesWhileItIsReadIsNoFailure)
{
    const struct {
        const char* stateFile;
        std::function<void(TestRepo&)> stop;
    } cases[] = {
        {"MERGE_HEAD", [](TestRepo& r) { r.tryGit({"merge", "other"}); }},
        {"CHERRY_PICK_HEAD", [](TestRepo& r) { r.tryGit({"cherry-pick", "other"}); }},
        {"REVERT_HEAD",
         [](TestRepo& r) {
             r.commit("more", {{"conflict.txt", "more\n"}});
             r.tryGit({"revert", "--no-edit", "HEAD~1"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stateFile);
        TestRepo repo;
        conflictingBranches(repo);
        c.stop(repo);
        // Makes sure the stop did leave the file; otherwise its removal below would test nothing.
        ASSERT_TRUE(QFile::exists(qs(repo.file(std::string(".git/") + c.stateFile))));
        // git goes away with the file just as it is about to be read.
        TempDir folder;
        const std::string program = folder.file("git");
        // The script looks for the state file's name anywhere in its arguments, deletes that file
        // and then hands the call on to the real git. The path .git/ is relative, so this relies
        // on git being run in the top folder of the work tree.
        writeScript(program, std::string("case \"$*\" in *") + c.stateFile + "*) rm -f .git/" + c.stateFile +
                                 ";; esac\nexec /usr/bin/git \"$@\"\n");
        // Put in place only after the operation has stopped, so that arranging it is not
        // disturbed.
        const GitIs wrapped(qs(program));
        const auto state = stateOf(repo);
        ASSERT_TRUE(state.ok()) << state.error().description().toStdString();
        // The conflict is still in the index after the file has gone, so this is the state that
        // remains.
        EXPECT_TRUE(state.value().as<S::UnmergedFiles>());
    }
}

TEST(RepositoryStateDetection, InteractiveRebaseStoppedAtAnEdit)
{
    TestRepo repo;
    std::vector<std::string> commits;
    // Six commits c0 to c5. Rebasing onto HEAD~5, which is c0, leaves five steps, c1 to c5.
    for (int i = 0; i < 6; ++i)
        commits.push_back(repo.commit("c" + std::to_string(i), {{"f" + std::to_string(i), "x\n"}}));
    repo.branch("backup/main");
    const auto run = runProgram({"git", "-c", "core.commentChar=^", "-c", "sequence.editor=sed -i -e 3s/^pick/edit/",
                                 "rebase", "-i", "HEAD~5"},
                                repo.path());
    // A stop at an edit step is no failure to git, so the exit code is 0 here, unlike at a
    // conflict.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto state = stateOf(repo);
    ASSERT_TRUE(state.ok()) << state.error().description().toStdString();
    const auto* rebase = state.value().as<S::RebaseInProgress>();
    ASSERT_TRUE(rebase);
    // c1 and c2 are finished; c3, where the rebase has stopped, is the active step and not yet
    // counted as done.
    EXPECT_EQ(rebase->done, 2);
    EXPECT_EQ(rebase->total, 5);
    EXPECT_EQ(rebase->activeSha->hexString().toStdString(), commits[3]);
    EXPECT_EQ(rebase->amendSha->hexString().toStdString(), commits[3]);
    // orig-head names main, not the backup branch at the same commit.
    EXPECT_EQ(rebase->remote->fullReference(), "refs/heads/main");
    // local is the commit being rebased onto, c0. No branch stands there, so it has no full
    // reference and goes by its first seven digits.
    EXPECT_EQ(rebase->local->sha().hexString().toStdString(), commits[0]);
    EXPECT_TRUE(rebase->local->fullReference().isEmpty());
    EXPECT_EQ(rebase->local->name().toStdString(), commits[0].substr(0, 7));
}

TEST(RepositoryStateDetection, FileHelpers)
{
    TempDir dir;
    // The file is closed, and its content written out, when the local object goes away at the end
    // of the call.
    auto write = [&](const std::string& name, const std::string& text) {
        QFile file(qs(dir.file(name)));
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), qint64(text.size()));
    };
    // A leading blank, a plus sign and the line end are accepted around a number, whereas trailing
    // letters as in 7x give no value.
    write("int", " +7\n");
    write("bad", "7x");
    // Five lines but two steps: the comment, the empty line and the line of blanks do not count.
    write("todo", "pick a\n^ comment\n\n  \nfixup b\n");
    write("point", "feature\n");
    EXPECT_EQ(git::status::readIntFromFile(qs(dir.file("int"))), 7);
    EXPECT_FALSE(git::status::readIntFromFile(qs(dir.file("bad"))));
    EXPECT_FALSE(git::status::readIntFromFile(qs(dir.file("missing"))));
    EXPECT_EQ(git::status::countTodoLines(qs(dir.file("todo"))), 2);
    // A missing list counts as 1, not as 0.
    EXPECT_EQ(git::status::countTodoLines(qs(dir.file("missing"))), 1);
    // A fixup -C step ("amend!") names its commit after the option.
    const std::string a(40, 'a'), b(40, 'b');
    // The last line names a reference and no commit, so three lines give two ids. The id of the
    // second one is found behind the -C option.
    write("done", "p " + a + " one\nf -C " + b + " amend! one\nu refs/heads/stack\n");
    const auto done = git::status::readDoneShas(qs(dir.file("done")));
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done.back().hexString().toStdString(), b);
    // No references are passed in, so the name comes from the file's text alone, without its line
    // end.
    const auto point = git::status::readGitPointFromFile(qs(dir.file("point")), {});
    ASSERT_TRUE(point.ok());
    EXPECT_EQ(point.value()->friendlyName(), "feature");
}
