/*
 * Reads the diff of single uncommitted files and of the whole index, and checks the parsed lines
 * and paths or the error. Files are looked up in the state git reports, diffed through a shared
 * helper, and unpacked by another that tells a missing diff from a failed run. The cases cover
 * staged, unstaged and untracked files, comparison with other revisions, conflicts, size limits
 * and failures.
 */
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Repository/ModuleRun.h"
#include "git/Support/QueryHelpers.h"
#include "git/Support/WorkingTreeFiles.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;
using Target = WorkingDirectoryRevisionDiffTarget;

namespace {

std::string numbered(const std::string& word, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += word + " " + std::to_string(i) + "\n";
    return text;
}

// A null target gives the plain comparison for the file's own state, staged or not. The context is
// fixed at 3 lines, which the expected chunk positions depend on.
krel::GitResult<DiffContentPtr> fileDiff(TestRepo& repo, const ChangedFile& file, const Target* target = nullptr,
                                         bool showEntireFile = false, bool loadLarge = false, bool resolved = false)
{
    return git::workingDirectory::fileDiff(moduleOf(repo), file, target, 3, false, showEntireFile, loadLarge, resolved);
}

// The parsed diff of a successful file diff; null when there is none.
DiffPtr parsedDiff(const krel::GitResult<DiffContentPtr>& result)
{
    // An error also gives null, but it is recorded as a test failure first. A test that expects
    // null for an unchanged file therefore cannot pass because the run failed.
    if (!result.ok()) {
        ADD_FAILURE() << result.error().description().toStdString();
        return nullptr;
    }
    const auto* parsed = dynamic_cast<const ParsedDiffContent*>(result.value().get());
    if (!parsed) {
        ADD_FAILURE() << "not a parsed diff";
        return nullptr;
    }
    return parsed->diff();
}

// The ranges of a chunk's parts are positions in diff.lines, which holds the text of all chunks.
// Taking only the added or deleted range leaves out context lines.
QStringList changedLines(const Diff& diff, bool added)
{
    QStringList lines;
    for (const auto& chunk : diff.chunks)
        for (const auto& sub : chunk.subChunks) {
            const LineRange& range = added ? sub.added : sub.deleted;
            lines += diff.lines.mid(range.start, range.size());
        }
    return lines;
}

} // namespace

TEST(UncommittedDiff, FileDiffsOfWorkingTreeStates)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", numbered("a", 10)}, {"b.txt", numbered("b", 10)}, {"old.txt", numbered("o", 10)},
                          {"c.txt", "c\n"}, {"-dash.txt", "d\n"}});
    std::string b = numbered("b", 10);
    // `b 1` and its newline are 4 bytes, so exactly the first line is replaced. The same count is
    // used for the edits further down.
    b.replace(0, 4, "B 1\n");
    repo.commit("second", {{"b.txt", b}});

    std::string a = numbered("a", 10);
    a.replace(a.find("a 3\n"), 4, "A 3\n");
    repo.write("a.txt", a);
    repo.write("new file.txt", "fresh\nlines\n");
    repo.git({"mv", "old.txt", "moved.txt"});
    b.replace(b.find("b 5\n"), 4, "B 5\n");
    repo.write("b.txt", b);
    repo.write("-dash.txt", "D\n");
    // Without `--` git would take -dash.txt for options. a.txt is left out on purpose of the add,
    // so it stays an unstaged change.
    repo.git({"add", "--", "b.txt", "-dash.txt"});

    {
        SCOPED_TRACE("unstaged change");
        const auto diff = parsedDiff(fileDiff(repo, workingTreeFile(repo, "a.txt", false)));
        ASSERT_TRUE(diff);
        EXPECT_EQ(diff->oldFilepath, "a.txt");
        EXPECT_EQ(changedLines(*diff, false), QStringList{"a 3\n"});
        EXPECT_EQ(changedLines(*diff, true), QStringList{"A 3\n"});
        EXPECT_EQ(diff->chunks.at(0).fromStart, 1);
    }
    {
        SCOPED_TRACE("whole file as context");
        const auto diff = parsedDiff(fileDiff(repo, workingTreeFile(repo, "a.txt", false), nullptr, true));
        ASSERT_TRUE(diff);
        ASSERT_EQ(diff->chunks.size(), 1u);
        EXPECT_EQ(diff->chunks[0].fromLength, 10);
    }
    {
        SCOPED_TRACE("untracked file, which git diffs with exit status 1");
        // Status 1 only says that differences were found and must not be treated as an error.
        // There is no old path, as the file has no earlier version.
        const auto diff = parsedDiff(fileDiff(repo, workingTreeFile(repo, "new file.txt", false)));
        ASSERT_TRUE(diff);
        EXPECT_FALSE(diff->oldFilepath);
        EXPECT_EQ(diff->newFilepath, "new file.txt");
        EXPECT_EQ(changedLines(*diff, true), (QStringList{"fresh\n", "lines\n"}));
    }
    {
        SCOPED_TRACE("staged rename");
        const auto diff = parsedDiff(fileDiff(repo, workingTreeFile(repo, "moved.txt", true)));
        ASSERT_TRUE(diff);
        EXPECT_EQ(diff->oldFilepath, "old.txt");
        EXPECT_EQ(diff->newFilepath, "moved.txt");
        EXPECT_EQ(diff->similarity, 100);
    }
    {
        SCOPED_TRACE("staged file compared for an amend: the last commit's change and the staged one");
        const Target::Amend amend("HEAD^");
        const auto diff = parsedDiff(fileDiff(repo, workingTreeFile(repo, "b.txt", true), &amend));
        ASSERT_TRUE(diff);
        EXPECT_EQ(changedLines(*diff, false), (QStringList{"b 1\n", "b 5\n"}));
        EXPECT_EQ(changedLines(*diff, true), (QStringList{"B 1\n", "B 5\n"}));
    }
    {
        SCOPED_TRACE("work tree against a revision");
        // a.txt is the same in both commits, so comparing with the older one shows just the work
        // tree's edit.
        const Target::Revision revision(QString::fromStdString(repo.revParse("HEAD^")));
        const auto diff = parsedDiff(fileDiff(repo, workingTreeFile(repo, "a.txt", false), &revision));
        ASSERT_TRUE(diff);
        EXPECT_EQ(changedLines(*diff, true), QStringList{"A 3\n"});
    }
    {
        SCOPED_TRACE("a name that looks like an option");
        const auto diff = parsedDiff(fileDiff(repo, workingTreeFile(repo, "-dash.txt", true)));
        ASSERT_TRUE(diff);
        EXPECT_EQ(changedLines(*diff, true), QStringList{"D\n"});
    }
    {
        SCOPED_TRACE("file without changes");
        // The entry is made by hand because git does not list an unchanged file. Its status claims
        // a modification, yet an empty diff is a success with a null diff.
        const ChangedFile unchanged(std::nullopt, "c.txt", ChangedFile::Status::none, ChangedFile::Status::modified,
                                    false);
        EXPECT_FALSE(parsedDiff(fileDiff(repo, unchanged)));
    }
}

TEST(UncommittedDiff, ConflictsUnresolvedAndResolved)
{
    TestRepo repo;
    // The NUL makes git treat the file as binary, and the explicit length of 6 keeps the string
    // from ending there.
    repo.commit("base", {{"f.txt", "a\nb\nc\n"}, {"image.bin", std::string("\0\1base", 6)}});
    repo.branch("side");
    repo.commit("main", {{"f.txt", "a\nB main\nc\n"}, {"image.bin", std::string("\0\1main", 6)}});
    repo.checkout("side");
    repo.commit("side", {{"f.txt", "a\nB side\nc\n"}, {"image.bin", std::string("\0\1side", 6)}});
    // `-` stands for the branch checked out before, the one with the `main` commit. tryGit is used
    // because a merge with conflicts exits with an error status.
    repo.tryGit({"merge", "-q", "-"}); // conflicts in both files
    const ChangedFile text = workingTreeFile(repo, "f.txt", false);
    ASSERT_EQ(text.changeType(), ChangedFile::ChangeType::unmerged);

    const auto unresolved = fileDiff(repo, text);
    ASSERT_TRUE(unresolved.ok());
    const auto* unmerged = dynamic_cast<const UnmergedDiffContent*>(unresolved.value().get());
    ASSERT_TRUE(unmerged);
    EXPECT_EQ(unmerged->fileType(), UnmergedDiffContent::ContentType::text);
    EXPECT_TRUE(unmerged->diffString().startsWith("diff --cc f.txt")) << unmerged->diffString().toStdString();

    const auto binary = fileDiff(repo, workingTreeFile(repo, "image.bin", false));
    ASSERT_TRUE(binary.ok());
    EXPECT_EQ(dynamic_cast<const UnmergedDiffContent&>(*binary.value()).fileType(),
              UnmergedDiffContent::ContentType::binary);

    // Resolved in the work tree: our side (stage 2) against the resolution.
    repo.write("f.txt", "a\nB resolved\nc\n");
    // The path is still unmerged in the index, and the entry still says so; the last argument
    // alone asks for the resolved view. The merge ran on side, so `B side` is our line.
    const auto diff = parsedDiff(fileDiff(repo, text, nullptr, false, false, true));
    ASSERT_TRUE(diff);
    EXPECT_EQ(changedLines(*diff, false), QStringList{"B side\n"});
    EXPECT_EQ(changedLines(*diff, true), QStringList{"B resolved\n"});
}

TEST(UncommittedDiff, LargeUntrackedFilesAreRefusedUnlessAsked)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    // With its newline the line is 1024 bytes. The loop stops exactly on the limit only if that is
    // a multiple of 1024, which the size check on over.txt confirms.
    const std::string line(1023, 'x');
    std::string limit;
    while (limit.size() < size_t(git::workingDirectory::largeUntrackedFileSize))
        limit += line + "\n";
    repo.write("limit.txt", limit);
    repo.write("over.txt", limit + "y");
    repo.write("picture.png", limit + "y");

    // The limit is inclusive: a file of exactly that size is still diffed, and one byte more is
    // refused.
    EXPECT_TRUE(parsedDiff(fileDiff(repo, workingTreeFile(repo, "limit.txt", false))));
    const auto over = fileDiff(repo, workingTreeFile(repo, "over.txt", false));
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().kind, ResultError::Kind::changesAreTooLarge);
    EXPECT_EQ(over.error().fileSize, git::workingDirectory::largeUntrackedFileSize + 1);
    EXPECT_TRUE(parsedDiff(fileDiff(repo, workingTreeFile(repo, "over.txt", false), nullptr, false, true)));
    // picture.png has the same bytes as over.txt but is not refused, so the limit does not apply
    // to every file name.
    EXPECT_TRUE(parsedDiff(fileDiff(repo, workingTreeFile(repo, "picture.png", false))));
}

TEST(UncommittedDiff, FailedRunsAreFailuresNotMissingChanges)
{
    TestRepo repo;
    repo.commit("only", {{"a.txt", "a\n"}});
    repo.write("a.txt", "A\n");
    repo.git({"add", "a.txt"});
    const ChangedFile staged = workingTreeFile(repo, "a.txt", true);

    // The first commit has no parent: an amend compares with the empty tree instead.
    const Target::Amend parent("HEAD^");
    // A plain amend target does not handle a missing parent: git's error is passed on, and
    // isUnknownRevision lets a caller recognise it. amendedFileDiff succeeds for the same file.
    const auto noParent = fileDiff(repo, staged, &parent);
    ASSERT_FALSE(noParent.ok());
    EXPECT_EQ(noParent.error().kind, ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(isUnknownRevision(noParent.error())) << noParent.error().stderrText.toStdString();
    const auto diff = parsedDiff(git::workingDirectory::amendedFileDiff(moduleOf(repo), staged, 3, false, false, false));
    ASSERT_TRUE(diff);
    EXPECT_FALSE(diff->oldFilepath);
    // The message alone is not enough: the same text under the kind parseError does not count as
    // an unknown revision.
    EXPECT_FALSE(isUnknownRevision(ResultError(ResultError::Kind::parseError, "fatal: bad revision 'HEAD^'")));

    // An untracked file gone before its diff was read: git says so, and so does the diff.
    repo.write("gone.txt", "g\n");
    // The entry has to be read while the file exists, since git would not list it afterwards.
    const ChangedFile gone = workingTreeFile(repo, "gone.txt", false);
    repo.remove("gone.txt");
    const auto missing = fileDiff(repo, gone);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().stderrText.contains("gone.txt"));
}

TEST(UncommittedDiff, StagedPatchOfTheIndex)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a\n"}});
    repo.commit("second", {{"b.txt", "b\n"}});
    const auto module = moduleOf(repo);
    const auto clean = git::workingDirectory::stagedPatch(*module, false);
    ASSERT_TRUE(clean.ok());
    EXPECT_TRUE(clean.value().isEmpty());

    repo.write("a.txt", "A\n");
    repo.git({"add", "a.txt"});
    const auto staged = git::workingDirectory::stagedPatch(*module, false);
    // The index is the same for both calls; only the base differs. With false it is HEAD, so b.txt
    // is unchanged; with true it is the parent, which lacks b.txt.
    const auto amended = git::workingDirectory::stagedPatch(*module, true);
    ASSERT_TRUE(staged.ok() && amended.ok());
    EXPECT_TRUE(staged.value().contains("+A\n"));
    EXPECT_FALSE(staged.value().contains("b.txt"));
    // What the amended commit would hold: the last commit's file as well.
    EXPECT_TRUE(amended.value().contains("+A\n"));
    EXPECT_TRUE(amended.value().contains("+++ b/b.txt"));
}
