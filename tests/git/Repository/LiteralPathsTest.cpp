// Every git run that is handed a path from the code names that path only: a file "a*" beside "a!",
// which the pattern would match and git lists first, with git asked what each run touched. The
// runs are found from the code: every file giving git its paths through the literal pathspec
// helpers is walked here.

#include "Git/Commands/Log/FileHistory.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Commands/Log/RevisionSearch.h"
#include "Git/Commands/Loss/PutBackLoss.h"
#include "Git/Commands/Merge/EditedConflicts.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Commands/Revision/Files/FileDiff.h"
#include "Git/Commands/Revision/Files/ResetFilesAtRevision.h"
#include "Git/Commands/Revision/Files/RestoreFile.h"
#include "Git/Commands/Stashes/StashChangesOfPaths.h"
#include "Git/Commands/Submodules/LeftBehind.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Conflicts/ConflictSides.h"
#include "Git/Conflicts/ConflictedTextFile.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>

using namespace krel;
using namespace krel::test;
using Status = ChangedFile::Status;

namespace {

// "!" is 0x21 and "*" is 0x2a, so in git's byte order "a!" comes first, and code that takes the
// first line of a too wide answer gets the wrong file.
const QString literal = QStringLiteral("a*");

// "a*" and "a!" committed, then "a!" alone changed and committed, then both changed in the work tree.
struct Lookalikes {
    TestRepo repo;
    // The newest commit that touched "a*". The one after it touched "a!" alone, so a history query
    // that treats the path as a pattern answers with the later commit instead.
    std::string both;
    std::string onlyBang;
    Lookalikes()
    {
        both = repo.commit("both", {{"a*", "1\n"}, {"a!", "1\n"}});
        onlyBang = repo.commit("only a!", {{"a!", "2\n"}});
        // Both files differ from the index and from HEAD, so an operation that reaches too far
        // leaves a visible trace on "a!".
        repo.write("a*", "changed\n");
        repo.write("a!", "changed\n");
    }
    // The first column is the index and the second the work tree: " M a*" is an unstaged change,
    // "M  a*" a staged one.
    std::vector<std::string> porcelain() { return repo.lines({"status", "--porcelain"}); }
};

// None and then modified stands for a change not yet staged; the unstaging step below passes the
// two the other way round.
ChangedFile changed(const QString& path) { return ChangedFile(std::nullopt, path, Status::none, Status::modified, false); }
ChangedFile unmerged(const QString& path) { return ChangedFile(std::nullopt, path, Status::unmerged, Status::unmerged, false); }

// Both lookalikes changed on two branches: a merge stops with both in conflict, each file led by
// a line of its own.
void conflictBoth(TestRepo& repo)
{
    const auto sides = [](const std::string& side) {
        return std::map<std::string, std::string>{{"a*", "star\n" + side + "\n"}, {"a!", "bang\n" + side + "\n"}};
    };
    repo.commit("base", sides("base"));
    repo.branch("side");
    repo.commit("ours", sides("ours"));
    repo.checkout("side");
    repo.commit("theirs", sides("theirs"));
    repo.checkout("main");
    // The merge is meant to fail, so its exit code is read instead of demanding success. The
    // repository is left on main with the merge unfinished.
    EXPECT_NE(repo.tryGit({"merge", "-q", "side"}).exitCode, 0);
}

// Submodules "a*" and "a!" of a library of two commits: "a!" recorded at the first, "a*" at the
// second.
void submodulesAt(TestRepo& repo, TestRepo& library)
{
    const std::string first = library.commit("first", {{"l.txt", "1\n"}});
    library.commit("second", {{"l.txt", "2\n"}});
    repo.commit("base", {{"x.txt", "x\n"}});
    // Added first: git's own add would take a later "a*" for "a!".
    repo.addSubmodule(library.path(), "a*");
    repo.addSubmodule(library.path(), "a!");
    // A newly added submodule stands at the library's newest commit, so "a!" is moved back to the
    // first one and staged again before the commit records both.
    TestRepo::at(repo.file("a!")).git({"checkout", "-q", first});
    repo.git({"add", "a!"});
    repo.git({"commit", "-q", "-m", "submodules"});
}

struct Walk {
    // Relative to the source root and with forward slashes, as the search below returns it,
    // because the two sets are compared as text.
    std::string source; // the file whose runs are walked
    std::function<void()> run;
};

// The files of app/ that name any of the helpers.
std::set<std::string> filesGivingLiteralPaths()
{
    std::set<std::string> files;
    const QString root = QStringLiteral(KREL_SOURCE_DIR);
    QDirIterator it(root + "/app", {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        if (text.contains("literalPathspecs") || text.contains("literalCaseInsensitivePathspec"))
            files.insert(QDir(root).relativeFilePath(it.filePath()).toStdString());
    }
    return files;
}

} // namespace

// First compares the files found in the source with the files walked, then runs the walks. A
// source file that starts using the helpers therefore fails the test until it has a walk here.
TEST(LiteralPaths, EveryRunHandedAPathNamesThatPathOnly)
{
    // Each walk builds its own repository, so their order does not matter and a failed one leaves
    // nothing behind for the next.
    const std::vector<Walk> walks{
        {"app/Git/Commands/WorkingDirectory/Index.cpp",
         [] {
             Lookalikes f;
             const auto module = moduleOf(f.repo);
             // Only "a*" may move to the first column; a pattern would have staged "a!" too.
             ASSERT_TRUE(git::workingDirectory::stage(*module, {changed(literal)}, newMonitor()).ok());
             EXPECT_EQ(f.porcelain(), (std::vector<std::string>{" M a!", "M  a*"}));
             // Stages "a!" as well, so that unstaging has a second staged file it could wrongly
             // reset.
             f.repo.git({"add", "a!"});
             ASSERT_TRUE(git::workingDirectory::unstage(*module, {statusEntry("a*", Status::modified, Status::none)},
                                                        newMonitor(), {})
                             .ok());
             EXPECT_EQ(f.porcelain(), (std::vector<std::string>{"M  a!", " M a*"}));
             // The index held both files, so what is left shows exactly what was removed.
             ASSERT_TRUE(git::workingDirectory::removeFromIndex(*module, {literal}, newMonitor()).ok());
             EXPECT_EQ(f.repo.lines({"ls-files", "--cached"}), std::vector<std::string>{"a!"});
         }},
        {"app/Git/Commands/Stashes/StashChangesOfPaths.cpp",
         [] {
             Lookalikes f;
             // Checked from both ends: "a!" must still be changed in the work tree, and the stash
             // must list "a*" alone.
             ASSERT_TRUE(git::stashes::stashChangesOfPaths(*moduleOf(f.repo), std::nullopt, {changed(literal)}, newMonitor()).ok());
             EXPECT_EQ(f.porcelain(), std::vector<std::string>{" M a!"});
             EXPECT_EQ(f.repo.lines({"stash", "show", "--name-only"}), std::vector<std::string>{"a*"});
         }},
        {"app/Git/Commands/WorkingDirectory/UncommittedDiff.cpp",
         [] {
             Lookalikes f;
             const auto patch = git::workingDirectory::binaryPatch(*moduleOf(f.repo), changed(literal), false, std::nullopt);
             ASSERT_TRUE(patch.ok());
             // With --numstat, git apply only reports on the patch and changes nothing. One line
             // went from "1" to "changed", so it counts 1 added and 1 removed, and a second file
             // in the patch would add a second line.
             EXPECT_EQ(f.repo.git({"apply", "--numstat", "-"}, patch.value().toStdString()), "1\t1\ta*\n");
         }},
        {"app/Git/Commands/Revision/Files/FileDiff.cpp",
         [] {
             Lookalikes f;
             // Compared with the newest commit, where both files differ from the work tree, so a
             // diff that starts with "a!" was possible.
             const auto diff = git::revisions::workingDirectoryDiff(
                 moduleOf(f.repo), *Sha::fromString(QStringView(qs(f.onlyBang))), changed(literal), 3, false, false);
             ASSERT_TRUE(diff.ok());
             // The result may hold another kind of diff content, so the cast is checked before the
             // path is read.
             const auto parsed = std::dynamic_pointer_cast<const ParsedDiffContent>(diff.value());
             ASSERT_TRUE(parsed && parsed->diff());
             EXPECT_EQ(parsed->diff()->newFilepath, literal);
         }},
        {"app/Git/Commands/Revision/Files/ResetFilesAtRevision.cpp",
         [] {
             Lookalikes f;
             // "a*" goes back to its committed text and drops out of the status, while the change
             // to "a!" must survive.
             ASSERT_TRUE(git::revisions::resetFiles(*moduleOf(f.repo), {changed(literal)}, QStringLiteral("HEAD")).ok());
             EXPECT_EQ(f.porcelain(), std::vector<std::string>{" M a!"});
         }},
        {"app/Git/Commands/Revision/Files/RestoreFile.cpp",
         [] {
             Lookalikes f;
             TempDir into;
             // The commit holds both files, so the listing of the target folder shows whether one
             // or two were written.
             ASSERT_TRUE(git::revisions::restoreFile(*moduleOf(f.repo), qs(f.both), literal, qs(into.path()), newMonitor()).ok());
             EXPECT_EQ(QDir(qs(into.path())).entryList(QDir::Files), QStringList{"a*"});
         }},
        {"app/Git/Commands/RepositoryStatus/Status.cpp",
         [] {
             Lookalikes f;
             const auto read = git::status::readPaths(*moduleOf(f.repo), {literal}, false);
             ASSERT_TRUE(read.ok());
             // The output is split at its NUL characters; a single entry proves that "a!" was not
             // read along.
             EXPECT_EQ(nulSeparated(read.value().stdoutText.toStdString()), std::vector<std::string>{" M a*"});
         }},
        {"app/Git/Commands/Log/Log.cpp",
         [] {
             Lookalikes f;
             // As a pattern the path would also match the latest commit, which changed "a!" alone.
             const auto newest = git::log::newestChange(*moduleOf(f.repo), literal);
             ASSERT_TRUE(newest.ok());
             EXPECT_EQ(newest.value().hexString().toStdString(), f.both);
         }},
        {"app/Git/Commands/Log/FileHistory.cpp",
         [] {
             Lookalikes f;
             const auto history = git::log::fileHistory(*moduleOf(f.repo), {}, literal);
             ASSERT_TRUE(history.ok());
             // Two commits exist and one touched "a*", so a pattern would give a history of 2.
             ASSERT_EQ(history.value().size(), 1u);
             EXPECT_EQ(history.value().front().revision()->sha().hexString().toStdString(), f.both);
         }},
        {"app/Git/Commands/Log/RevisionSearch.cpp",
         [] {
             Lookalikes f;
             std::mutex mutex;
             std::vector<std::string> found;
             // Letter case aside, the text is the path.
             const RevisionSearchQuery query{RevisionSearchQuery::Type::diffPath, RevisionSearchQuery::Scope::repository,
                                             QStringLiteral("A*")};
             // Must find the first commit alone: taken as a pattern, "A*" without regard to case
             // would also match the commit that changed "a!".
             ASSERT_TRUE(git::log::search(*moduleOf(f.repo), {}, query,
                                          [&](RevisionWithFiles match) {
                                              // The lock keeps the list whole should matches be
                                              // handed over from another thread.
                                              std::lock_guard lock(mutex);
                                              found.push_back(match.revision()->sha().hexString().toStdString());
                                          },
                                          newMonitor())
                             .ok());
             EXPECT_EQ(found, std::vector<std::string>{f.both});
         }},
        {"app/Git/Conflicts/ConflictSides.cpp",
         [] {
             TestRepo repo;
             conflictBoth(repo);
             const auto stages = ConflictSides::conflictStages(*moduleOf(repo), literal);
             ASSERT_TRUE(stages.ok());
             // One line for each stage of an unmerged file: base, ours and theirs. With "a!"
             // included there would be 6.
             ASSERT_EQ(stages.value().size(), 3);
             for (const QString& line : stages.value())
                 EXPECT_TRUE(line.endsWith("\ta*")) << line.toStdString();
         }},
        {"app/Git/Conflicts/ConflictedTextFile.cpp",
         [] {
             TestRepo repo;
             conflictBoth(repo);
             const auto loaded = ConflictedTextFile::load(*moduleOf(repo), unmerged(literal));
             ASSERT_TRUE(loaded.ok()) << loaded.error().description().toStdString();
             // "star" opens the text of "a*" only; a load of the wrong file would begin with
             // "bang".
             EXPECT_TRUE(loaded.value().mergedText().startsWith("star\n")) << loaded.value().mergedText().toStdString();
         }},
        {"app/Git/Commands/Merge/ConflictResolution.cpp",
         [] {
             TestRepo repo;
             conflictBoth(repo);
             ASSERT_TRUE(git::merge::resolveWithText(*moduleOf(repo), unmerged(literal), QStringLiteral("merged\n")).ok());
             // The filter U lists the files still unmerged, so "a!" has to remain there after "a*"
             // is resolved.
             EXPECT_EQ(repo.lines({"diff", "--name-only", "--diff-filter=U"}), std::vector<std::string>{"a!"});
         }},
        {"app/Git/Commands/Merge/EditedConflicts.cpp",
         [] {
             // "a*" added on both sides has no base; the base of "a!" is what "a*" has on our side,
             // which would merge "a*" cleanly.
             TestRepo repo;
             repo.commit("base", {{"a!", "star\nours\n"}});
             repo.branch("side");
             repo.commit("ours", {{"a*", "star\nours\n"}, {"a!", "x\n"}});
             repo.checkout("side");
             repo.commit("theirs", {{"a*", "star\ntheirs\n"}, {"a!", "y\n"}});
             repo.checkout("main");
             EXPECT_NE(repo.tryGit({"merge", "-q", "side"}).exitCode, 0);
             // Nothing was edited after the merge stopped, so the list must be empty. With the
             // base of "a!" wrongly used, ours would equal the base and the merge would give
             // "theirs" without a conflict, so the file with its conflict marks would look edited.
             const auto edited = git::merge::editedSinceStop(*moduleOf(repo), {literal});
             ASSERT_TRUE(edited.ok());
             EXPECT_TRUE(edited.value().isEmpty()) << edited.value().join(", ").toStdString();
         }},
        {"app/Git/Commands/Merge/Merge.cpp",
         [] {
             // A stash that did not apply cleanly: "a*" in conflict, "a!" changed beside it.
             TestRepo repo;
             repo.commit("base", {{"a*", "base\n"}, {"a!", "base\n"}});
             repo.write("a*", "stashed\n");
             repo.stash("change");
             // Changes the line that the stash also changed, so applying the stash stops with a
             // conflict in "a*".
             repo.commit("other", {{"a*", "other\n"}});
             EXPECT_NE(repo.tryGit({"stash", "apply", "-q"}).exitCode, 0);
             // Written after the failed apply, as an edit that putting back the conflicted file
             // must not touch.
             repo.write("a!", "kept\n");
             ASSERT_TRUE(git::merge::putBackConflictedFiles(*moduleOf(repo)).ok());
             // "a*" is back at its committed text and no longer unmerged; only the edit beside it
             // is left.
             EXPECT_EQ(repo.lines({"status", "--porcelain"}), std::vector<std::string>{" M a!"});
         }},
        {"app/Git/Commands/Loss/PutBackLoss.cpp",
         [] {
             // The stash that did not apply cleanly still holds what it would have merged into "a*".
             TestRepo repo;
             repo.commit("base", {{"a*", "base\n"}, {"a!", "base\n"}});
             repo.write("a*", "stashed\n");
             repo.stash("change");
             repo.commit("other", {{"a*", "other\n"}});
             EXPECT_NE(repo.tryGit({"stash", "apply", "-q"}).exitCode, 0);
             const auto loss = git::loss::ofPuttingBack(*moduleOf(repo));
             ASSERT_TRUE(loss.ok());
             EXPECT_EQ(loss.value().files, QStringList{literal});
             // "stash apply" keeps the entry, unlike a successful "pop", so the stashed text can
             // still be found at stash@{0}.
             EXPECT_EQ(loss.value().stillInStash, std::optional<QString>(QStringLiteral("stash@{0}")));
         }},
        {"app/Git/Commands/Submodules/Submodules.cpp",
         [] {
             TestRepo library;
             TestRepo repo;
             submodulesAt(repo, library);
             // Both start out uninitialised, so the update below shows which of them it reached.
             // The literal option is needed here as well, since git would read "a*" as a pattern.
             repo.git({"--literal-pathspecs", "submodule", "deinit", "-q", "-f", "--", "a*", "a!"});
             // The library is a local folder, which git clones only when told.
             setenv("GIT_CONFIG_COUNT", "1", 1);
             // With a count of 1, git reads one extra setting from the pair numbered 0, for this
             // process and the git runs that inherit its environment.
             setenv("GIT_CONFIG_KEY_0", "protocol.file.allow", 1);
             setenv("GIT_CONFIG_VALUE_0", "always", 1);
             const auto updated = git::submodules::updateRecursively(*moduleOf(repo), literal, newMonitor());
             // Removing the count is enough, as git ignores the numbered pairs without it. This
             // comes before the assertion, which would otherwise leave the setting in place when
             // it fails.
             unsetenv("GIT_CONFIG_COUNT");
             ASSERT_TRUE(updated.ok()) << updated.error().description().toStdString();
             EXPECT_TRUE(git::submodules::isInitialized(*moduleOf(repo), literal));
             // Still uninitialised: an update that took the path as a pattern would have set up
             // both.
             EXPECT_FALSE(git::submodules::isInitialized(*moduleOf(repo), QStringLiteral("a!")));
         }},
        {"app/Git/Commands/Submodules/LeftBehind.cpp",
         [] {
             TestRepo library;
             TestRepo repo;
             submodulesAt(repo, library);
             TestRepo inside = TestRepo::at(repo.file("a*"));
             inside.git({"checkout", "-q", "--detach"});
             // On a detached HEAD no branch holds this commit, so moving the submodule to another
             // commit would leave it behind.
             inside.commit("local", {{"l.txt", "3\n"}});
             // Records the submodule's new commit in the outer repository, for "a*" alone.
             repo.git({"--literal-pathspecs", "commit", "-q", "-m", "local", "--", "a*"});
             // "a*" is at the commit recorded for it: its update leaves nothing behind.
             const auto loss = git::submodules::lossOfUpdate(*moduleOf(repo), literal);
             ASSERT_TRUE(loss.ok());
             EXPECT_TRUE(loss.value().isEmpty());
         }},
    };
    std::set<std::string> walked;
    for (const Walk& walk : walks)
        walked.insert(walk.source);
    std::set<std::string> giving = filesGivingLiteralPaths();
    // Walked where its sheets are: the folder check, by every folder field's walk.
    giving.erase("app/Sheets/OnDisk/NewFolderCheck.cpp");
    // Fails in both directions: for a file that uses the helpers without a walk, and for a walk
    // whose file no longer mentions them. The walks below still run.
    EXPECT_EQ(giving, walked);
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.source);
        // An ASSERT inside a walk returns from that function only, so the loop goes on with the
        // next one, and the trace names the source file of a failure.
        walk.run();
    }
}
