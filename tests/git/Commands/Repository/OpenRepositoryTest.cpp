/*
 * Checks how a path is turned into an opened repository, and the lookups beneath that: git
 * directory, superproject and kind of folder. A shared fixture lays out a repository with a
 * subfolder, a submodule and a linked worktree, and git's own answers serve as expected values
 * where git can give them. Other tests cover failures, hand-written .git files and an object
 * format that is refused. Paths are compared in canonical form, so two spellings of one folder
 * count as equal.
 */
#include "Git/Commands/Repository/Repository.h"
#include "git/Support/QueryHelpers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

// superProject is empty unless the opened path is a submodule; expectOpens then requires that the
// module reports none.
struct Expected {
    std::string path;
    std::string gitDir;
    std::optional<std::string> superProject;
};

// Opens the path and compares its work tree, git directory and superproject. The ASSERT lines
// leave only this helper, not the calling test, so a loop over several paths goes on after a
// failure; the trace names the path concerned.
void expectOpens(const std::string& given, const Expected& expected)
{
    SCOPED_TRACE(given);
    const auto result = git::repository::open(qs(given));
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    const auto& module = *result.value();
    EXPECT_EQ(QDir(module.path()).canonicalPath(), QDir(qs(expected.path)).canonicalPath());
    EXPECT_EQ(QDir(module.gitDirectory()).canonicalPath(), QDir(qs(expected.gitDir)).canonicalPath());
    // Both sides must agree on whether there is a superproject before either optional is read
    // below.
    ASSERT_EQ(module.superProjectPath().has_value(), expected.superProject.has_value());
    if (expected.superProject) {
        EXPECT_EQ(QDir(*module.superProjectPath()).canonicalPath(), QDir(qs(*expected.superProject)).canonicalPath());
    }
}

// One repository with the layouts that differ in where their git data lives: an ordinary root, a
// subfolder, a submodule and a linked worktree. The worktree lies in a separate temporary folder,
// outside the repository it belongs to.
struct OpenRepositoryFixture {
    TestRepo library;
    TestRepo repo;
    std::string worktree;
    std::string submodule;
    TempDir outside;

    OpenRepositoryFixture()
    {
        // The library needs a commit before it can be added, since a submodule entry records a
        // commit id.
        library.commit("lib", {{"lib.c", "int x;\n"}});
        repo.commit("first", {{"src/main.c", "int main;\n"}});
        repo.addSubmodule(library.path(), "lib");
        repo.commit("add submodule");
        worktree = outside.file("feature-tree");
        repo.addWorktree(worktree, "feature");
        submodule = repo.file("lib");
    }
};

} // namespace

TEST(OpenRepository, ModulesEqualWhatGitReports)
{
    OpenRepositoryFixture f;
    // git is the oracle for every layout it knows.
    for (const std::string& dir : {f.repo.path(), f.repo.file("src"), f.worktree, f.submodule}) {
        const std::string top = gitRevParse(dir, "--show-toplevel");
        // For the worktree and the submodule this is a folder inside the main repository's .git,
        // because their own .git is only a file that points there.
        const std::string gitDir = gitRevParse(dir, "--absolute-git-dir");
        // Only the submodule has a superproject; the linked worktree belongs to the same
        // repository and must report none.
        const bool isSubmodule = dir == f.submodule;
        expectOpens(dir, {top, gitDir, isSubmodule ? std::optional(f.repo.path()) : std::nullopt});
    }
    // A root is kept as given; a subdirectory becomes git's top level.
    EXPECT_EQ(git::repository::open(qs(f.repo.path())).value()->path(), qs(f.repo.path()));
}

TEST(OpenRepository, FailuresAreClear)
{
    OpenRepositoryFixture f;
    TestRepo bare(TestRepo::Kind::Bare);
    f.repo.write("plain.txt", "x");
    // A path that is missing or is no folder gives notFound, while a folder that git turns down
    // gives gitUnknownError along with git's own message.
    struct Case {
        std::string path;
        ResultError::Kind kind;
        std::string stderrText;
    } cases[] = {
        {f.outside.file("missing"), ResultError::Kind::notFound, ""},
        {f.repo.file("plain.txt"), ResultError::Kind::notFound, ""},
        {f.outside.path(), ResultError::Kind::gitUnknownError, "not a git repository"},
        {bare.path(), ResultError::Kind::gitUnknownError, "must be run in a work tree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = git::repository::open(qs(c.path));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, c.kind);
        EXPECT_TRUE(result.error().stderrText.contains(qs(c.stderrText))) << result.error().stderrText.toStdString();
    }
}

TEST(OpenRepository, GitFilesResolveRelativeAndPlainPointers)
{
    OpenRepositoryFixture f;
    TempDir dir;
    const std::string target = f.repo.gitDir();
    // The relative pointer is worked out from the folder that holds the .git file, so it has to be
    // resolved against that folder and not against the process's working directory.
    struct Case {
        std::string content;
        bool found;
    } cases[] = {
        {"gitdir: " + target + "\n", true},
        {"  " + target + "  \n", true}, // no prefix: the whole text, trimmed, is the path
        {"gitdir: " + QDir(qs(dir.path())).relativeFilePath(qs(target)).toStdString() + "\n", true},
        {"gitdir: " + dir.file("nowhere") + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // The cases rewrite one .git file in turn, and it is closed before the lookup so that the
        // content has reached the disk.
        QFile file(qs(dir.file(".git")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(qs(c.content).toUtf8());
        file.close();
        const auto found = git::repository::gitDirectory(qs(dir.path()));
        ASSERT_EQ(found.ok(), c.found);
        if (c.found)
            EXPECT_EQ(QDir(found.value()).canonicalPath(), QDir(qs(target)).canonicalPath());
        else
            EXPECT_EQ(found.error().kind, ResultError::Kind::notFound);
    }
}

TEST(OpenRepository, SuperProjectMatchesWholePathComponents)
{
    OpenRepositoryFixture f;
    // mylib ends in the same letters as the submodule path lib. A plain suffix or substring match
    // would take it for the submodule.
    QDir(qs(f.repo.path())).mkdir("mylib");
    EXPECT_TRUE(git::repository::findSuperProject(qs(f.submodule)).ok());
    const auto lookalike = git::repository::findSuperProject(qs(f.repo.file("mylib")));
    ASSERT_FALSE(lookalike.ok());
    EXPECT_EQ(lookalike.error().kind, ResultError::Kind::unknown);
}

TEST(OpenRepository, UnreadableFormatsAreRefused)
{
    // No TestRepo is built here, so the test isolates git's environment itself before it runs git.
    isolateGitEnvironment();
    TempDir dir;
    ASSERT_EQ(runProgram({"git", "init", "-q", "--object-format=sha256"}, dir.path()).exitCode, 0);
    const auto result = git::repository::open(qs(dir.path()));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::generic);
    EXPECT_TRUE(result.error().text.contains("sha256")) << result.error().text.toStdString();
}

TEST(OpenRepository, FindGitDirectoryClassifiesWithoutGit)
{
    OpenRepositoryFixture f;
    TestRepo broken;
    // A .git folder without objects is no repository to git either, so the mere presence of .git
    // must not be enough.
    QDir(qs(broken.gitDir())).rename("objects", "objects-gone");
    // The src case shows that only the given folder is looked at: open climbs from there to the
    // top level, directoryKind answers none.
    struct Case {
        std::string path;
        GitDirectoryKind kind;
    } cases[] = {
        {f.repo.path(), GitDirectoryKind::repository},
        {f.submodule, GitDirectoryKind::submodule},
        {f.worktree, GitDirectoryKind::worktree},
        {f.repo.file("src"), GitDirectoryKind::none},
        {f.outside.path(), GitDirectoryKind::none},
        {broken.path(), GitDirectoryKind::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(git::repository::directoryKind(qs(c.path)), c.kind) << c.path;
}
