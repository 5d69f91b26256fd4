/*
 * Exports commits to patch files and compares them byte for byte with what git format-patch
 * prints, then applies the result in a clone. The subjects read for the same commits are checked
 * beside each export. A second test makes exports fail, in git and at the target path, and looks
 * at the error, the log and the file that was there before.
 */
#include "Git/Commands/Revision/Patches/ExportPatch.h"
#include "Git/Commands/Revision/Patches/PatchSubjects.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;

TEST(PatchExport, PatchIsGitsOwnBytesAndAppliesElsewhere)
{
    TestRepo repo;
    repo.commit("base", {{"text.txt", "one\n"}});
    // 0xe9 and 0xef are Latin-1 letters that are not valid UTF-8 here, so decoding the patch to
    // text on its way to the file would change them.
    repo.commit("latin-1 file", {{"latin1.txt", std::string("caf\xe9 na\xefve\n")}});
    repo.commit("subject with F|!- inside", {{"text.txt", "one\ntwo\n"}});
    // The explicit length of 4 keeps the bytes after the leading NUL, where a plain literal would
    // end at once.
    repo.commit("binary", {{"data.bin", std::string("\0\1\2\xff", 4)}});
    const auto module = moduleOf(repo);
    const Sha dst = shaOf(repo, "HEAD"), src = shaOf(repo, "HEAD~2");
    TempDir out;

    // The range names the same commits for git: just the tip when there is no source, otherwise
    // "src~..dst", which starts after src's parent and so includes src itself. The subjects run
    // from newest to oldest.
    struct Case {
        std::optional<Sha> src;
        std::vector<std::string> range;
        std::vector<std::string> subjects;
    } cases[] = {
        {std::nullopt, {"-1", dst.hexString().toStdString()}, {"binary"}},
        {src, {src.hexString().toStdString() + "~.." + dst.hexString().toStdString()},
         {"binary", "subject with F|!- inside", "latin-1 file"}},
    };
    for (const auto& c : cases) {
        // Both cases write to the same path, so the second export has to replace the first.
        const std::string path = out.file("out.patch");
        ASSERT_TRUE(git::revisions::exportPatch(*module, dst, c.src, qs(path)).ok());
        std::vector<std::string> formatPatch{"format-patch", "--stdout"};
        formatPatch.insert(formatPatch.end(), c.range.begin(), c.range.end());
        EXPECT_EQ(fileBytes(path), repo.git(formatPatch));

        const auto subjects = git::revisions::patchSubjects(*module, dst, c.src);
        ASSERT_TRUE(subjects.ok());
        std::vector<std::string> read;
        for (const auto& revision : subjects.value()) {
            read.push_back(revision->header().message.toStdString());
            EXPECT_EQ(revision->header().author.name, "dummy");
            EXPECT_LE(qAbs(revision->header().authorDate.secsTo(QDateTime::currentDateTimeUtc())), 60);
        }
        EXPECT_EQ(read, c.subjects);
        EXPECT_EQ(subjects.value().front()->sha(), dst);
    }

    // The last export holds three commits: they apply on a clone at the base.
    const std::string clone = out.file("clone");
    ASSERT_EQ(runProgram({"git", "clone", "-q", repo.path(), clone}, out.path()).exitCode, 0);
    // Of the four commits this leaves "base", the parent of the oldest commit in the patch.
    ASSERT_EQ(runProgram({"git", "reset", "-q", "--hard", "HEAD~3"}, clone).exitCode, 0);
    const auto applied = runProgram({"git", "am", "-q", out.file("out.patch")}, clone);
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    // Trees are compared because git am records a new committer date, which can change the commit
    // ids.
    EXPECT_EQ(gitRevParse(clone, "HEAD^{tree}"), repo.revParse("HEAD^{tree}"));
    EXPECT_EQ(fileBytes(clone + "/latin1.txt"), "caf\xe9 na\xefve\n");
}

TEST(PatchExport, FailuresLeaveTheTargetAlone)
{
    TestRepo repo;
    const Sha root = *Sha::fromString(qs(repo.commit("root", {{"a.txt", "a\n"}})));
    const auto module = moduleOf(repo);
    TempDir out;
    const std::string existing = out.file("existing.patch");
    writeFile(existing, "keep me");

    // A range from a commit the repository does not have.
    const auto unknownStart =
        git::revisions::exportPatch(*module, root, *Sha::fromString(QString(40, u'2')), qs(existing));
    // Forty equal digits form a valid id, so parsing succeeds and the failure comes from looking
    // the commit up.
    ASSERT_FALSE(unknownStart.ok());
    EXPECT_EQ(unknownStart.error().kind, krel::ResultError::Kind::gitUnknownError);
    const auto unknown = git::revisions::exportPatch(*module, *Sha::fromString(QString(40, u'1')), std::nullopt,
                                                        qs(existing));
    EXPECT_FALSE(unknown.ok());
    EXPECT_EQ(fileBytes(existing), "keep me");

    // A folder where the file should go cannot be replaced (permissions would not stop root).
    const std::string folder = out.file("folder.patch");
    std::filesystem::create_directory(folder);
    // Starts after the failures above, so the single message expected below belongs to the folder
    // export.
    LogCapture log(krel::LogLevel::Error);
    const auto refused = git::revisions::exportPatch(*module, root, std::nullopt, qs(folder));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, krel::ResultError::Kind::unknownException);
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_EQ(log.messages()[0], "Cannot create patch. Error: '" + refused.error().text + "'");
    EXPECT_FALSE(refused.error().text.isEmpty());
}
