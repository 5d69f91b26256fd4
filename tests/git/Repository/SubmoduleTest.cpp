/*
 * Tests reading submodules from a `.gitmodules` file, and the equality and lookup rules of several
 * small value types. The loader is given real files written by a shell: one with many odd
 * sections, one that does not exist and one with broken syntax. The other tests compare hand-built
 * values to fix which fields and which order count.
 */
#include "Git/History/FileTreeItemType.h"
#include "Git/Repository/RepositoryWorktrees.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Git/Settings/GitFlowSettings.h"
#include "GitValues/UserIdentity.h"
#include "support/TestRepo.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace krel;

using krel::test::TempDir;

TEST(Submodule, ReadsGitmodulesInPathOrder)
{
    TempDir dir;
    const std::string file = dir.file(".gitmodules");
    // The quoted 'X' keeps the shell from expanding anything in the text. The relative file name
    // works because the command runs in the temporary folder.
    krel::test::runProgram({"sh", "-c",
                            "cat > .gitmodules <<'X'\n"
                            "[submodule \"ten\"]\n\tpath = lib10\n\turl = ../ten\n"
                            "[submodule \"two\"]\n\tpath = lib2\n\tactive = false\n\tactive = true\n"
                            "[submodule \"one\"]\n\tpath = \"Lib1\"\n\tactive = FALSE\n"
                            "[submodule \"nopath\"]\n\turl = ../x\n"
                            "[submodule \"empty\"]\n"
                            "[core]\n\tpath = not-a-submodule\n"
                            "[submodule \"with.dots\"]\n\tpath = a\n\tpath = z\n"
                            "X\n"},
                           dir.path());
    const auto submodules = Submodule::load(QString::fromStdString(file));
    ASSERT_TRUE(submodules.ok());
    // The order ignores case and compares numbers by value, so lib2 comes before lib10. The last
    // of repeated keys wins: "with.dots" gets z, and lib2 ends up with `active = true`, the one
    // entry whose second field is false. Sections without a path, and those that are no submodule,
    // are left out.
    EXPECT_EQ(submodules.value(), (std::vector<Submodule>{{"Lib1", true, false}, {"lib2", false, false}, {"lib10", true, false}, {"z", true, false}}));

    // A file that does not exist is a success with an empty list, unlike the syntax error below.
    const auto missing = Submodule::load(QString::fromStdString(dir.file("missing")));
    ASSERT_TRUE(missing.ok());
    EXPECT_TRUE(missing.value().empty());

    // The section header lacks its closing bracket. The error must name the file.
    krel::test::runProgram({"sh", "-c", "printf '[submodule \"x\"\\n\\tpath = a\\n' > broken"}, dir.path());
    const auto broken = Submodule::load(QString::fromStdString(dir.file("broken")));
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().kind, krel::ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(broken.error().description().contains("broken")) << broken.error().description().toStdString();
}

TEST(Submodule, StorageAndWorktreeEquality)
{
    const SubmoduleStorage withoutTime{{{"a", true}}, std::nullopt};
    const SubmoduleStorage withTime{{{"a", true}}, QDateTime::fromSecsSinceEpoch(1)};
    // The lists are the same; the update time alone makes the two differ.
    EXPECT_FALSE(withoutTime == withTime);

    const Worktree first{"/w1", "0123456789abcdef0123456789abcdef01234567", false, false};
    const Worktree second{"/w2", "0123456789abcdef0123456789abcdef01234567", false, true};
    const RepositoryWorktrees worktrees({first, second});
    EXPECT_EQ(worktrees.items().size(), 2u);
    // Both worktrees share one head, so the dictionary can hold just one of them, and the later
    // one wins. `items` keeps both.
    EXPECT_EQ(worktrees.dict().value(first.headString), second);
    EXPECT_FALSE(worktrees == RepositoryWorktrees({second, first}));

    // The two differ in the last field only and still count as equal.
    EXPECT_EQ((GitFlowSettings{"main", "develop", "feature/", "release/", "hotfix/", "v"}),
              (GitFlowSettings{"main", "develop", "feature/", "release/", "hotfix/", ""}));
}

TEST(SmallTypes, IdentityAndTreeItemType)
{
    // Case matters when e-mail addresses are compared.
    EXPECT_FALSE((UserIdentity{"Ann", "ann@example.com"} == UserIdentity{"Ann", "Ann@example.com"}));
    EXPECT_EQ(fileTreeItemTypeFromRaw(2), FileTreeItemType::submodule);
    // 3 is not a known raw value and gives no type.
    EXPECT_FALSE(fileTreeItemTypeFromRaw(3));
}
