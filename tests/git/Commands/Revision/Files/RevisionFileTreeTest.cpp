/*
 * Checks the listing of one folder of a commit. The first test turns the output of fileTree and of
 * "git ls-tree" into sets of path, id and kind and compares them, for the root and for nested
 * folders. Sets ignore order, so a second test fixes the order, the item types and the logged
 * warnings on a hand-built tree. The last one reads through a linked worktree and asks for an
 * object that does not exist.
 */
#include "Git/Commands/Revision/Files/FileTree.h"
#include "git/Support/HistoryFixture.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"
#include "support/ShaText.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace krel;

using namespace krel::test;

namespace {

using TreeEntry = std::tuple<std::string, std::string, std::string>; // path, id, kind

std::set<TreeEntry> entries(const std::vector<FileTreeItem>& items)
{
    // Indexed by the numeric value of the item type, so the order here has to follow the
    // enumerators: directory, file, submodule.
    static const char* const kinds[] = {"tree", "blob", "commit"};
    std::set<TreeEntry> out;
    for (const auto& item : items)
        out.insert({item.filePath.toStdString(), item.treeSha.hexString().toStdString(), kinds[int(item.itemType)]});
    return out;
}

// "git ls-tree" of one folder, with the paths git prints (relative to the work tree).
std::set<TreeEntry> lsTree(TestRepo& repo, const std::string& treeish, const std::string& folder)
{
    // With "treeish:folder" git lists the subtree itself and prints bare names, so the folder is
    // put back in front below. -z ends records with NUL and leaves names unquoted.
    const std::string output = repo.git({"ls-tree", "-z", "--full-tree", treeish + (folder.empty() ? "" : ":" + folder)});
    std::set<TreeEntry> out;
    size_t start = 0;
    for (size_t end; (end = output.find('\0', start)) != std::string::npos; start = end + 1) {
        // A record looks like "100644 blob <id><tab>name". The mode takes six characters and a
        // space, so the kind starts at 7 and runs to the next space; the id is the 40 characters
        // before the tab.
        const std::string record = output.substr(start, end - start);
        const size_t tab = record.find('\t');
        std::string kind = record.substr(7, record.find(' ', 7) - 7);
        const std::string id = record.substr(tab - 40, 40);
        const std::string name = record.substr(tab + 1);
        if (record.starts_with("120000"))
            kind = "blob";
        out.insert({folder.empty() ? name : folder + "/" + name, id, kind});
    }
    return out;
}

std::vector<std::string> names(const std::vector<FileTreeItem>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.fileName.toStdString());
    return out;
}

} // namespace

TEST(RevisionFileTree, FoldersAgreeWithLsTree)
{
    HistoryFixture fixture;
    const auto module = moduleOf(fixture.repo);
    const std::string head = fixture.repo.revParse("HEAD");
    const auto root = git::revisions::fileTree(*module, sha(head), QString());
    ASSERT_TRUE(root.ok()) << root.error().description().toStdString();
    EXPECT_EQ(entries(root.value()), lsTree(fixture.repo, head, ""));
    // Below the root the tab passes the folder's tree id.
    for (const std::string folder : {"dir", "dir/sub"}) {
        const auto tree = sha(fixture.repo.revParse(head + ":" + folder));
        const auto listed = git::revisions::fileTree(*module, tree, qs(folder));
        ASSERT_TRUE(listed.ok());
        EXPECT_EQ(entries(listed.value()), lsTree(fixture.repo, head, folder)) << folder;
    }
}

TEST(RevisionFileTree, OrderKindsAndWarnings)
{
    TestRepo sub;
    sub.commit("sub");
    TestRepo repo;
    repo.commit("files", {{"b.txt", "b\n"}, {"A", "a\n"}, {"a.md/inner", "i\n"}, {"x", "1\n"}, {"X", "2\n"}});
    repo.addSubmodule(sub.path(), "Sub");
    repo.git({"update-index", "--chmod=+x", "b.txt"});
    // Writes the symlink straight into the index without creating one on disk: the blob is stored
    // first, and the first 40 characters of the output are its id without the newline.
    repo.git({"update-index", "--add", "--cacheinfo", "120000," + repo.git({"hash-object", "-w", "--stdin"}, "A").substr(0, 40) + ",link"});
    repo.git({"commit", "-q", "-m", "more"});
    LogCapture log(krel::LogLevel::Warning);
    // The repository has no src/ui folder. The last argument is merely put in front of the paths,
    // while the id decides which tree is read.
    const auto result = git::revisions::fileTree(*moduleOf(repo), sha(repo.revParse("HEAD")), "src/ui");
    ASSERT_TRUE(result.ok());
    const auto& items = result.value();
    // Names that differ only in case keep the stored order (X before x).
    EXPECT_EQ(names(items), (std::vector<std::string>{"a.md", ".gitmodules", "A", "b.txt", "link", "X", "x", "Sub"}));
    EXPECT_EQ(items[0].itemType, FileTreeItemType::directory);
    EXPECT_EQ(items[3].itemType, FileTreeItemType::file);
    EXPECT_EQ(items[4].itemType, FileTreeItemType::file);
    EXPECT_EQ(items[7].itemType, FileTreeItemType::submodule);
    EXPECT_EQ(items[0].filePath, "src/ui/a.md");
    // 40960 is octal 120000, the mode of a symlink. It is listed as a file, with this one warning;
    // the executable b.txt causes none.
    EXPECT_EQ(log.messages(krel::LogLevel::Warning), QStringList{"Failed to parse item type 40960"});
}

TEST(RevisionFileTree, LinkedWorktreeAndMissingObject)
{
    TestRepo repo;
    repo.commit("one", {{"f.txt", "f\n"}});
    TempDir outside;
    repo.addWorktree(outside.file("wt"), "wt");
    TestRepo worktree = TestRepo::at(outside.file("wt"));
    // The linked worktree keeps its objects in the main repository, so the lookup has to follow
    // that link.
    const auto module = moduleOf(worktree);
    const auto listed = git::revisions::fileTree(*module, sha(repo.revParse("HEAD")), QString());
    ASSERT_TRUE(listed.ok()) << listed.error().description().toStdString();
    EXPECT_EQ(names(listed.value()), std::vector<std::string>{"f.txt"});
    // An unknown id must fail and not pass for an empty folder.
    EXPECT_FALSE(git::revisions::fileTree(*module, shaOf('1'), QString()).ok());
}
