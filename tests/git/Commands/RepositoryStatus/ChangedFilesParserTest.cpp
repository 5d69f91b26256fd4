/*
 * Checks the parser that turns git status records into changed files. One test drives a real work
 * tree through the kinds of change git can report and compares entries, count and order; the
 * others feed hand-written records for malformed input, submodules and conflicts. The count and
 * the entries are separate results: a file changed both in the index and in the work tree is
 * counted once but gives two entries.
 */
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "git/Support/QueryHelpers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace krel;

using namespace krel::test;
using Status = ChangedFile::Status;

namespace {

using Entry = std::tuple<std::string, Status, Status, std::string>; // path, index, work tree, old path

// Reduces the files to comparable tuples. The multiset drops their order, which is checked
// separately, but keeps duplicates, so an entry given twice by mistake still fails the comparison.
std::multiset<Entry> entries(const std::vector<ChangedFile>& files)
{
    std::multiset<Entry> out;
    for (const auto& file : files)
        out.insert({file.path().toStdString(), file.status(), file.workingDirectoryStatus(),
                    file.oldPath().value_or(QString()).toStdString()});
    return out;
}

GetChangedFilesGitCommand::ChangedFilesCollection parse(const QStringList& records,
                                                         const std::vector<Submodule>& submodules = {})
{
    return GetChangedFilesGitCommand().parseLines(records, submodules);
}

} // namespace

TEST(ChangedFilesParser, EveryStatusKindOfARealWorkTree)
{
    TestRepo repo;
    // No other file has this content, so git can only pair the new name with r_old.txt. With the
    // common "1\n" the deleted d_staged.txt would be a possible source as well.
    const std::string longText = "line one\nline two\nline three\nline four\n";
    repo.commit("base", {{"m_staged.txt", "1\n"},
                         {"m_unstaged.txt", "1\n"},
                         {"m_both.txt", "1\n"},
                         {"d_staged.txt", "1\n"},
                         {"with space.txt", "1\n"},
                         {"r_old.txt", longText},
                         {"t_link", "1\n"},
                         {"quo\"te.txt", "1\n"},
                         {"back\\slash.txt", "1\n"},
                         {"conflict.txt", "base\n"},
                         {".gitignore", "*.log\n"}});
    repo.branch("other");
    repo.commit("ours", {{"conflict.txt", "ours\n"}});
    repo.checkout("other");
    repo.commit("theirs", {{"conflict.txt", "theirs\n"}});
    repo.checkout("main");
    // The merge has to stop at a conflict, which leaves conflict.txt unmerged. It comes before the
    // edits below because git refuses to merge while the index holds other staged changes.
    EXPECT_NE(repo.tryGit({"merge", "-q", "other"}).exitCode, 0);

    repo.write("m_staged.txt", "2\n");
    repo.git({"add", "m_staged.txt"});
    repo.write("m_unstaged.txt", "2\n");
    repo.write("m_both.txt", "2\n");
    repo.git({"add", "m_both.txt"});
    // Changed again after being staged, so git reports MM: one change in the index and another in
    // the work tree.
    repo.write("m_both.txt", "3\n");
    repo.write("a_added.txt", "new\n");
    repo.write("am.txt", "new\n");
    repo.git({"add", "a_added.txt", "am.txt"});
    // The same for a new file: git reports AM, which becomes an added entry and a modified one.
    repo.write("am.txt", "newer\n");
    repo.git({"rm", "-q", "d_staged.txt"});
    // Removed without git, so the deletion is not staged, unlike that of d_staged.txt.
    repo.remove("with space.txt");
    repo.git({"mv", "r_old.txt", "r_new.txt"});
    repo.remove("t_link");
    // A symbolic link now stands where a regular file is tracked, which git reports as a type
    // change. The old file had to go first, as a link cannot be made over an existing name.
    ASSERT_TRUE(QFile::link("m_staged.txt", qs(repo.file("t_link"))));
    repo.write("quo\"te.txt", "2\n");
    repo.write("back\\slash.txt", "2\n");
    repo.git({"add", "back\\slash.txt"});
    repo.write("new\nline.txt", "x\n");
    repo.write("dir/ünïcödé.txt", "x\n");
    repo.write("debug.log", "x\n");
    // An untracked file with a name of the kind merge tools leave behind; git lists it and the
    // parser must drop it.
    repo.write("conflict.txt.~LOCAL", "x\n");

    // With -z git ends records with a NUL and leaves names unquoted, so the names with a line
    // break, quote or backslash arrive as they are. A rename's old path then follows as a field of
    // its own.
    const std::string output =
        repo.git({"-c", "core.quotepath=false", "status", "--porcelain", "-z", "--untracked-files=all", "--ignored"});
    const auto result = parse(GetChangedFilesGitCommand::records(qs(output)));

    // A file changed on both sides appears twice, with none in the column of the other side.
    // Conflicts, untracked and ignored files fill both columns of a single entry instead.
    const std::multiset<Entry> expected{
        {"a_added.txt", Status::added, Status::none, ""},
        {"am.txt", Status::none, Status::modified, ""},
        {"am.txt", Status::added, Status::none, ""},
        {"back\\slash.txt", Status::modified, Status::none, ""},
        {"conflict.txt", Status::unmerged, Status::unmerged, ""},
        {"d_staged.txt", Status::deleted, Status::none, ""},
        {"debug.log", Status::ignored, Status::ignored, ""},
        {"dir/ünïcödé.txt", Status::untracked, Status::untracked, ""},
        {"m_both.txt", Status::none, Status::modified, ""},
        {"m_both.txt", Status::modified, Status::none, ""},
        {"m_staged.txt", Status::modified, Status::none, ""},
        {"m_unstaged.txt", Status::none, Status::modified, ""},
        {"new\nline.txt", Status::untracked, Status::untracked, ""},
        {"quo\"te.txt", Status::none, Status::modified, ""},
        {"r_new.txt", Status::renamed, Status::none, "r_old.txt"},
        {"t_link", Status::none, Status::typeChanged, ""},
        {"with space.txt", Status::none, Status::deleted, ""},
    };
    EXPECT_EQ(entries(result.changedFiles), expected);
    // One count per file git listed; the merge tool's leftover is neither listed nor counted.
    const auto porcelainV2 = repo.git({"status", "--porcelain=v2", "-z", "--untracked-files=all", "--ignored"});
    const auto v2Records = GetChangedFilesGitCommand::records(qs(porcelainV2));
    // In this format a rename starts with "2 " and its old path is again a separate field, which
    // must not count as a file. Here that makes 17 fields, less one old path and one leftover: 15
    // files, against 17 entries.
    const auto renames = std::count_if(v2Records.begin(), v2Records.end(), [](const QString& r) { return r.startsWith("2 "); });
    EXPECT_EQ(result.filesCount, v2Records.size() - renames - 1);
    // Sorted by path; a file's unstaged entry before its staged one.
    for (size_t i = 1; i < result.changedFiles.size(); ++i)
        EXPECT_LE(compareCodePoints(result.changedFiles[i - 1].path(), result.changedFiles[i].path()), 0);
    // Finds the first of the two adjacent m_both.txt entries, so the one after it can be read as
    // its partner.
    const auto both = std::find_if(result.changedFiles.begin(), result.changedFiles.end(),
                                   [](const ChangedFile& f) { return f.path() == "m_both.txt"; });
    EXPECT_FALSE(both->staged());
    EXPECT_TRUE((both + 1)->staged());
}

TEST(ChangedFilesParser, RecordsItCannotReadAreSkippedAndLogged)
{
    // count is the number of files and files the number of entries. "RM new.txt" is one file with
    // a staged rename and an unstaged edit, hence 1 and 2.
    struct Case {
        QStringList records;
        int64_t count;
        size_t files;
    } cases[] = {
        {{}, 0, 0},
        {{"M"}, 0, 0},                     // too short
        {{"MMxa.txt"}, 0, 0},              // no blank after the letters
        {{"   a.txt"}, 1, 0},              // no letter on either side: counted, no entry
        {{"R  new.txt", "old.txt"}, 1, 1}, // the source path is not a record of its own
        {{"RM new.txt", "old.txt"}, 1, 2},
        {{"?? x.c.~BASE", "?? y.c.~REMOTE"}, 0, 0},
        {{"R  last.txt"}, 1, 1}, // a rename without its source keeps the entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records.join('|').toStdString());
        const auto result = parse(c.records);
        EXPECT_EQ(result.filesCount, c.count);
        EXPECT_EQ(result.changedFiles.size(), c.files);
    }
}

TEST(ChangedFilesParser, SubmodulesByExactPath)
{
    // lib/inner.c and library both begin with the submodule's path, so a prefix match would mark
    // them too. Sorting keeps the three in this order, as the slash comes before the letter r.
    const auto result = parse({" M lib", " M lib/inner.c", " M library"}, {{"lib", true}});
    ASSERT_EQ(result.changedFiles.size(), 3u);
    EXPECT_TRUE(result.changedFiles[0].isSubmodule());
    EXPECT_FALSE(result.changedFiles[1].isSubmodule());
    EXPECT_FALSE(result.changedFiles[2].isSubmodule());
}

TEST(ChangedFilesParser, ConflictPairsAreSingleEntries)
{
    // Unlike MM, a conflict pair is not split into two entries. AA and DD contain no U and still
    // have to be recognised as conflicts.
    const auto result = parse({"UU a", "AA b", "DD c", "AU d", "UA e", "DU f", "UD g"});
    ASSERT_EQ(result.changedFiles.size(), 7u);
    for (const auto& file : result.changedFiles)
        EXPECT_EQ(file.changeType(), ChangedFile::ChangeType::unmerged) << file.path().toStdString();
    // The letters stay readable per side: AU gives added and unmerged, although the change type is
    // unmerged as a whole.
    EXPECT_EQ(result.changedFiles[3].status(), Status::added);
    EXPECT_EQ(result.changedFiles[3].workingDirectoryStatus(), Status::unmerged);
}
