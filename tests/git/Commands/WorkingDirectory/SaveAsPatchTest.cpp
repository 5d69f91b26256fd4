/*
 * Turns a list of changed files into one patch text and checks that it carries the changes fully
 * or fails. The main case applies the patch to a fresh clone and compares the files byte by byte;
 * the others cover an empty list, amending the first commit and a file that disappears.
 */
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "git/Support/QueryHelpers.h"
#include "git/Support/WorkingTreeFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel::test;

TEST(SaveAsPatch, NoFilesGiveAnEmptyPatch)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a\n"}});
    const auto text = git::workingDirectory::changedFilesPatchText(*moduleOf(repo), {}, false);
    ASSERT_TRUE(text.ok());
    EXPECT_TRUE(text.value().isEmpty());
}

TEST(SaveAsPatch, PatchRecreatesTheChangesElsewhere)
{
    TestRepo repo;
    // The length is needed because of the NUL bytes: without it the string would end at the first
    // one and be empty. Three control bytes, six letters and a last NUL make 10.
    const std::string binary("\0\1\2binary\0", 10);
    repo.commit("base", {{"text.txt", "one\ntwo\n"}, {"gone.txt", "g\n"}, {"data.bin", binary}});
    repo.write("text.txt", "one\nTWO\n");
    repo.write("data.bin", binary + "more");
    repo.remove("gone.txt");
    repo.write("new.txt", "new\n");
    repo.write("staged.txt", "staged\n");
    repo.git({"add", "staged.txt"});
    const auto text = git::workingDirectory::changedFilesPatchText(*moduleOf(repo), workingTreeFiles(repo), false);
    ASSERT_TRUE(text.ok()) << text.error().description().toStdString();

    TempDir other;
    const std::string clone = other.file("clone");
    // The clone has the committed base only, so every difference found there later must have come
    // from the patch.
    ASSERT_EQ(runProgram({"git", "clone", "-q", repo.path(), clone}, other.path()).exitCode, 0);
    const auto applied = runProgram({"git", "apply", "-"}, clone, text.value().toStdString());
    ASSERT_EQ(applied.exitCode, 0) << applied.err << text.value().toStdString();
    for (const char* name : {"text.txt", "data.bin", "new.txt", "staged.txt"})
        EXPECT_EQ(fileBytes(clone + "/" + name), fileBytes(repo.file(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(clone + "/gone.txt"));
}

TEST(SaveAsPatch, AmendingTheFirstCommitPatchesAgainstTheEmptyTree)
{
    TestRepo repo;
    repo.commit("only", {{"a.txt", "a\n"}});
    repo.write("a.txt", "a\nmore\n");
    repo.git({"add", "a.txt"});
    // Not in the index an amend compares: still a new file of its own.
    repo.write("untracked.txt", "u\n");
    // With true the base lies before the only commit. So `a`, although committed, counts as added
    // just like `more`, and a.txt appears as a new file.
    const auto text = git::workingDirectory::changedFilesPatchText(*moduleOf(repo), workingTreeFiles(repo), true);
    ASSERT_TRUE(text.ok()) << text.error().description().toStdString();
    EXPECT_TRUE(text.value().contains("new file mode 100644")) << text.value().toStdString();
    EXPECT_TRUE(text.value().contains("+a\n+more\n"));
    EXPECT_TRUE(text.value().contains("+++ krelDstPrefix/untracked.txt\n@@ -0,0 +1 @@\n+u\n"));
}

TEST(SaveAsPatch, AFileThatCannotBeIncludedFailsThePatch)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "A\n");
    repo.write("vanishing.txt", "v\n");
    const auto files = workingTreeFiles(repo);
    // Both files have to be in the list before one is removed; otherwise the patch would have
    // nothing to fail on.
    ASSERT_EQ(files.size(), 2u);
    repo.remove("vanishing.txt");
    const auto text = git::workingDirectory::changedFilesPatchText(*moduleOf(repo), files, false);
    ASSERT_FALSE(text.ok());
    // One unreadable file fails the whole patch, so a caller never gets a text that silently lacks
    // it.
    EXPECT_TRUE(text.error().stderrText.contains("vanishing.txt")) << text.error().description().toStdString();
}
