/*
 * Builds linked worktrees with real git and checks how they are listed: order, active mark, head
 * and prunable state, seen from the main folder and from a linked one. A second test writes gitdir
 * files by hand and checks how the path inside is resolved.
 */
#include "Git/Commands/Repository/Repository.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "git/Support/QueryHelpers.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// Shortens each worktree to its folder name, with "*" added for the active one, so that one
// comparison covers order and active state.
std::vector<std::string> names(const std::vector<Worktree>& worktrees)
{
    std::vector<std::string> out;
    for (const auto& w : worktrees)
        out.push_back(QDir(w.path).dirName().toStdString() + (w.isActive ? "*" : ""));
    return out;
}

} // namespace

TEST(Worktrees, ListedMainFirstThenByName)
{
    TestRepo repo;
    repo.commit("one");
    TempDir outside;
    auto module = git::repository::open(qs(repo.path())).value();
    // With no linked worktree the list is empty; the main one is not listed alone.
    EXPECT_TRUE(git::worktrees::list(*module).value().empty());

    repo.addWorktree(outside.file("beta"), "beta");
    repo.addWorktree(outside.file("Alpha"), "alpha");
    repo.addWorktree(outside.file("gone"), "gone");
    // Deleting the folder without telling git leaves git's own record of the worktree behind.
    QDir(qs(outside.file("gone"))).removeRecursively();
    // On a detached HEAD the head string is a commit id; on a branch it is the full ref name.
    repo.git({"checkout", "-q", "--detach"});

    const auto listed = git::worktrees::list(*module);
    ASSERT_TRUE(listed.ok());
    const std::string main = QDir(qs(repo.path())).dirName().toStdString();
    // The one whose folder is gone stays, prunable: git still holds its branch.
    EXPECT_EQ(names(listed.value()), (std::vector<std::string>{main + "*", "Alpha", "beta", "gone"}));
    EXPECT_EQ(listed.value()[0].headString.toStdString(), repo.revParse("HEAD"));
    EXPECT_EQ(listed.value()[2].headString, "refs/heads/beta");
    EXPECT_FALSE(listed.value()[2].isPrunable);
    EXPECT_TRUE(listed.value()[3].isPrunable);
    EXPECT_EQ(listed.value()[3].headString, "refs/heads/gone");

    // Read from inside a linked worktree: the same list, that worktree active.
    auto inside = git::repository::open(qs(outside.file("beta"))).value();
    EXPECT_EQ(names(git::worktrees::list(*inside).value()),
              (std::vector<std::string>{main, "Alpha", "beta*", "gone"}));
}

TEST(Worktrees, GitdirFilesRelativeOrAbsolute)
{
    TempDir dir;
    QDir(qs(dir.path())).mkpath("entry");
    QDir(qs(dir.path())).mkpath("tree");
    const QString entry = qs(dir.file("entry"));
    // The file closes when the lambda returns, so the text is on disk before gitFileOf reads it.
    auto write = [&](const QString& text) {
        QFile file(entry + "/gitdir");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
    };
    // A relative path counts from the entry folder: entry/../tree/.git becomes tree/.git.
    write("../tree/.git\n");
    EXPECT_EQ(git::worktrees::gitFileOf(entry), qs(dir.file("tree/.git")));
    write(qs(dir.file("tree/.git")) + "\n");
    EXPECT_EQ(git::worktrees::gitFileOf(entry), qs(dir.file("tree/.git")));
    QFile::remove(entry + "/gitdir");
    EXPECT_FALSE(git::worktrees::gitFileOf(entry));
}
