/*
 * Checks the list of files a commit would hold if it were amended now, and the parser for the raw
 * diff output behind such lists. Two tests use real repositories, one whose only commit has no
 * parent and one with staged changes on top of a second commit. The last feeds the parser
 * hand-made records, including a broken one.
 */
#include "Git/Commands/RepositoryStatus/AmendedChanges.h"
#include "Git/Commands/Revision/RevisionChangedFiles.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using Status = ChangedFile::Status;

namespace {

std::vector<std::string> paths(const std::vector<ChangedFile>& files)
{
    std::vector<std::string> out;
    for (const auto& file : files)
        out.push_back(file.path().toStdString());
    return out;
}

} // namespace

TEST(StagedFiles, RootCommitComparesWithTheEmptyTree)
{
    TestRepo repo;
    repo.commit("root", {{"a.txt", "a\n"}, {"b c.txt", "b\n"}});
    const auto module = moduleOf(repo);
    const auto result = git::status::amendedChanges(*module, {});
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    ASSERT_EQ(paths(result.value()), (std::vector<std::string>{"a.txt", "b c.txt"}));
    for (const auto& file : result.value()) {
        EXPECT_EQ(file.status(), Status::added);
        EXPECT_TRUE(file.staged());
        // An added file has nothing on the old side, for which git gives an id of forty zeros.
        EXPECT_EQ(file.treeIsh(), QString(40, u'0'));
        EXPECT_EQ(file.fileMode(), "100644");
    }
}

TEST(StagedFiles, AmendedCommitAgainstItsParent)
{
    TestRepo repo;
    const std::string text = "one\ntwo\nthree\nfour\nfive\n";
    repo.commit("first", {{"old.txt", text}, {"keep.txt", "k\n"}, {"file2.txt", "2\n"}});
    repo.commit("second", {{"file10.txt", "10\n"}, {"B.txt", "b\n"}, {"a.txt", "a\n"}});
    // The line break in the new name would split the record if the output were cut at line ends.
    repo.git({"mv", "old.txt", "new\nname.txt"});
    repo.write("file2.txt", "changed\n");
    repo.git({"add", "file2.txt"});
    // The comparison is with first, the parent of HEAD, so what second added shows up next to what
    // is staged now. keep.txt is in neither and stays out.
    const auto result = git::status::amendedChanges(*moduleOf(repo), {});
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    const auto& files = result.value();
    // Case-insensitive, digit runs by value.
    EXPECT_EQ(paths(files), (std::vector<std::string>{"a.txt", "B.txt", "file2.txt", "file10.txt", "new\nname.txt"}));
    const auto& renamed = files.back();
    EXPECT_EQ(renamed.status(), Status::renamed);
    EXPECT_EQ(renamed.oldPath(), "old.txt");
    // The id is that of the content in the parent commit, which is the old side of the comparison,
    // not the staged one.
    EXPECT_EQ(files[2].treeIsh()->toStdString(), repo.revParse("HEAD^:file2.txt"));
}

TEST(StagedFiles, ParserStopsAtAMalformedRecord)
{
    const QString zero(40, u'0');
    const QString meta = ":100644 100644 " + zero + " " + zero + " M";
    // The second record carries one object id where two belong. Reading ends there, and b.txt,
    // read before it, is kept.
    QString output = meta + QChar(0) + "b.txt" + QChar(0) + ":100644 100644 " + zero + " M" + QChar(0) + "c.txt" +
                     QChar(0);
    const auto files = git::revisions::parseDiffIndex(output, {});
    EXPECT_EQ(paths(files), std::vector<std::string>{"b.txt"});

    // An unmerged record, by contrast, is well formed: it gives no entry, but reading goes on to
    // the submodule after it. 160000 is the mode git uses for a submodule's entry.
    const QString unmerged = ":100644 100644 " + zero + " " + zero + " U" + QChar(0) + "u.txt" + QChar(0);
    const auto submodule = ":160000 160000 " + zero + " " + zero + " M" + QChar(0) + "lib" + QChar(0);
    const auto mixed = git::revisions::parseDiffIndex(unmerged + submodule, {{"lib", true}});
    ASSERT_EQ(paths(mixed), std::vector<std::string>{"lib"});
    EXPECT_TRUE(mixed[0].isSubmodule());
    EXPECT_TRUE(git::revisions::parseDiffIndex(QString(), {}).empty());
}
