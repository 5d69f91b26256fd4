/*
 * Compares the paths located for a folder with those git reports for it. A helper asks git for the
 * top folder, the git directory and the shared git directory; the main test builds one repository
 * with submodules and a linked worktree, then holds each located module against the helper's
 * answer. Equality of two modules is checked on its own.
 */
#include "Git/Repository/GitModule.h"
#include "support/ShaText.h"
#include "support/TestRepo.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using krel::test::TempDir;
using krel::test::TestRepo;
using krel::test::q;

namespace {

struct RevParse {
    QString top, gitDir, commonDir;
};

// git prints one line per option in the order asked, so lines map to fields by position. Another
// count fails the test and returns empty paths instead of reading past the end. A relative shared
// directory is made absolute: "../../.git" seen from /r/src/deep becomes "/r/.git".
RevParse revParse(const std::string& directory)
{
    const auto r = krel::test::runProgram(
        {"git", "rev-parse", "--show-toplevel", "--absolute-git-dir", "--git-common-dir"}, directory);
    const auto lines = krel::test::splitLines(r.out);
    EXPECT_EQ(lines.size(), 3u) << r.err;
    if (lines.size() != 3)
        return {};
    // --git-common-dir may be relative to the directory git ran in
    return {q(lines[0]), q(lines[1]), QDir::cleanPath(QDir(q(directory)).absoluteFilePath(q(lines[2])))};
}

} // namespace

TEST(GitModule, PathsMatchGitForEveryKindOfRepository)
{
    TestRepo library;
    library.commit("library", {{"lib.txt", "l\n"}});
    TestRepo repo;
    repo.commit("base", {{"src/deep/file.txt", "x\n"}});
    repo.addSubmodule(library.path(), "modules/lib");
    repo.addSubmodule(library.path(), "worktrees/x"); // a submodule whose name looks like a worktree's
    repo.commit("submodules");
    TempDir worktreeParent;
    const std::string worktree = worktreeParent.file("wt");
    repo.addWorktree(worktree, "feature");

    struct Case {
        const char* name;
        std::string directory;
        bool hasSuperProject;
    };
    // The last case has its git directory under ".git/modules/worktrees/x", so looking for
    // "worktrees" in the path alone would mistake it for a linked worktree.
    const Case cases[] = {
        {"plain", repo.path(), false},
        {"subdirectory", repo.file("src/deep"), false},
        {"linked worktree", worktree, false},
        {"submodule", repo.file("modules/lib"), true},
        {"submodule named like a worktree", repo.file("worktrees/x"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RevParse expected = revParse(c.directory);
        const auto module = GitModule::locate(q(c.directory));
        ASSERT_TRUE(module);
        EXPECT_EQ(module->path(), expected.top);
        EXPECT_EQ(module->gitDirectory(), expected.gitDir);
        // Differs from the git directory only for the linked worktree, whose own one lies in
        // ".git/worktrees" while the shared one is ".git" itself.
        EXPECT_EQ(module->mainGitDirectory(), expected.commonDir);
        // The superproject's path also comes from git, so both sides are spelled as git resolves
        // them.
        EXPECT_EQ(module->superProjectPath(), c.hasSuperProject ? std::optional(revParse(repo.path()).top) : std::nullopt);
    }

    TempDir outside;
    EXPECT_FALSE(GitModule::locate(q(outside.path())));
}

TEST(GitModule, EqualityIncludesTheSuperProject)
{
    EXPECT_EQ(GitModule("/r", "/r/.git"), GitModule("/r", "/r/.git"));
    EXPECT_FALSE(GitModule("/r/m", "/r/.git/modules/m", QString("/r")) == GitModule("/r/m", "/r/.git/modules/m"));
}
