#include "Git/Commands/RepositoryStatus/AmendedChanges.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "git/Support/GermanGitMessages.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"
#include "git/Support/WorkingTreeFiles.h"

#include <gtest/gtest.h>

#include <optional>

using namespace krel;
using namespace krel::test;

namespace {

// One commit; then a.txt changed and c.txt added in the index, with a.txt changed further in the
// work tree only, so that a comparison with the work tree shows.
TestRepo firstCommitWithStagedChanges()
{
    TestRepo repo;
    repo.commit("only", {{"a.txt", "one\n"}, {"b.txt", "b\n"}});
    repo.write("a.txt", "one\ntwo\n");
    repo.write("c.txt", "c\n");
    repo.git({"add", "a.txt", "c.txt"});
    repo.write("a.txt", "one\ntwo\nunstaged\n");
    return repo;
}

// What `git commit --amend` would make, as a root commit of the index's tree.
std::string amendedCommit(TestRepo& repo)
{
    return repo.git({"commit-tree", "-m", "amended", repo.git({"write-tree"}).substr(0, 40)}).substr(0, 40);
}

QStringList paths(const std::vector<ChangedFile>& files)
{
    QStringList out;
    for (const ChangedFile& file : files)
        out.append(file.path());
    return out;
}

QStringList qStrings(const std::vector<std::string>& texts)
{
    QStringList out;
    for (const std::string& text : texts)
        out.append(qs(text));
    return out;
}

} // namespace

// HEAD has no parent: what amending it shows and does is what the amended root commit holds.
// git's messages in the user's language must not change that.
TEST(AmendFirstCommit, ComparesTheIndexWithTheEmptyTree)
{
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "git in German" : "git in English");
        TestRepo repo = firstCommitWithStagedChanges();
        const auto module = moduleOf(repo);
        std::optional<GermanGitMessages> language;
        if (german)
            language.emplace();
        const std::string amended = amendedCommit(repo);

        const auto staged = git::status::amendedChanges(*module, {});
        ASSERT_TRUE(staged.ok()) << staged.error().description().toStdString();
        EXPECT_EQ(paths(staged.value()),
                  qStrings(nulSeparated(repo.git({"diff-tree", "--root", "-r", "-z", "--name-only", "--no-commit-id",
                                                  amended}))));

        // The index's a.txt, whole, as new: not the work tree's.
        ChangedFile a = staged.value().front();
        ASSERT_EQ(a.path(), "a.txt");
        const auto diff = git::workingDirectory::amendedFileDiff(module, a, 3, false, false, false);
        ASSERT_TRUE(diff.ok()) << diff.error().description().toStdString();
        const auto* parsed = dynamic_cast<const ParsedDiffContent*>(diff.value().get());
        ASSERT_TRUE(parsed && parsed->diff());
        EXPECT_FALSE(parsed->diff()->oldFilepath);
        EXPECT_EQ(parsed->diff()->lines, (QStringList{"one\n", "two\n"}));

        const auto patch = git::workingDirectory::stagedPatch(*module, true);
        ASSERT_TRUE(patch.ok()) << patch.error().description().toStdString();
        EXPECT_EQ(patch.value().toStdString(),
                  repo.git({"diff-tree", "--root", "-p", "--no-commit-id", "--find-renames", "--submodule=short",
                            "--unified=50", amended}));

        // Applied to an empty index, the saved patch makes the amended commit's tree.
        const auto text = git::workingDirectory::changedFilesPatchText(*module, staged.value(), true);
        ASSERT_TRUE(text.ok()) << text.error().description().toStdString();
        TempDir elsewhere;
        ASSERT_EQ(runProgram({"git", "init", "-q", "."}, elsewhere.path()).exitCode, 0);
        const auto applied = runProgram({"git", "apply", "--cached", "-"}, elsewhere.path(), text.value().toStdString());
        ASSERT_EQ(applied.exitCode, 0) << applied.err << text.value().toStdString();
        EXPECT_EQ(runProgram({"git", "write-tree"}, elsewhere.path()).out, repo.git({"rev-parse", amended + "^{tree}"}));

        // Unstaging while amending takes a file back to before the commit: out of the index.
        const std::vector<ChangedFile> unstaged{a, staged.value().back()};
        ASSERT_TRUE(git::workingDirectory::unstageAmended(*module, unstaged, newMonitor()).ok());
        EXPECT_EQ(repo.git({"ls-files"}), "b.txt\n");
        EXPECT_EQ(fileBytes(repo.file("a.txt")), "one\ntwo\nunstaged\n");
    }
}
