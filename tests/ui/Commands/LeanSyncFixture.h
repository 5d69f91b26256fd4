#pragma once

// A lean-branching sync set up to run: a clone whose feature branch has one pushed and one local
// commit, whose origin/main has moved on since, with uncommitted changes and a file git does not
// track yet.

#include "support/FixtureCache.h"
#include "support/TestRepo.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace krel::test {

// What a test's repositories start from.
struct LeanSyncSetup {
    bool conflicting = false; // the local commit and origin/main change the same line of c.txt
    bool submodule = false; // the clone has a submodule, sub
};

struct LeanSyncFixture {
    TempDir folder;
    std::optional<TestRepo> bare;
    std::optional<TestRepo> clone;

    // A copy of the repositories the run made once for this setup.
    static std::unique_ptr<LeanSyncFixture> make(LeanSyncSetup setup);

    std::string syncFolder() const;
    // The text of a file of the clone's sync folder, "<absent>" when there is none.
    std::string syncFile(const std::string& name) const;
    // The branch ends on origin/main with its two commits, origin/feature on the rebased first,
    // the sync folder gone.
    void expectSynced();
};

// The text without the line feeds and blanks that end it.
inline std::string withoutSyncTrailingBlanks(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Makes "bare", "clone" and, with a submodule, "library" in `folder`'s "kept" folder.
inline void makeLeanSyncRepositories(const TempDir& folder, LeanSyncSetup setup)
{
    const auto init = [&](const std::string& name, bool bare) {
        const std::string path = folder.file(name);
        std::vector<std::string> command{"git", "init", "-q", path};
        if (bare)
            command.push_back("--bare");
        runProgram(command, folder.path());
        return TestRepo::at(path);
    };
    TestRepo bare = init("kept/bare", true);
    TestRepo seed = init("seed", false);
    if (setup.submodule) {
        TestRepo library = init("kept/library", false);
        library.commitFile("x.txt", "x\n", "lib");
        seed.addSubmodule(library.path(), "sub");
    }
    seed.commit("first", {{"a.txt", "one\n"}, {"c.txt", "shared\n"}});
    seed.git({"push", "-q", bare.path(), "main"});
    const std::string clonePath = folder.file("kept/clone");
    runProgram({"git", "clone", "-q", "--recurse-submodules", "-b", "main", bare.path(), clonePath}, folder.path());
    TestRepo clone = TestRepo::at(clonePath);
    clone.git({"checkout", "-q", "-b", "feature"});
    clone.commitFile("f.txt", "f1\n", "f1");
    clone.git({"push", "-q", "-u", "origin", "feature"});
    if (setup.conflicting)
        clone.commitFile("c.txt", "feature\n", "f2");
    else
        clone.commitFile("g.txt", "f2\n", "f2");
    runProgram({"git", "clone", "-q", "-b", "main", bare.path(), folder.file("other")}, folder.path());
    TestRepo other = TestRepo::at(folder.file("other"));
    other.commitFile(setup.conflicting ? "c.txt" : "m.txt", "main\n", "m1");
    other.git({"push", "-q", "origin", "main"});
    clone.git({"fetch", "-q", "origin"});
    clone.write("a.txt", "dirty\n");
    clone.write("u.txt", "untracked\n");
}

inline std::unique_ptr<LeanSyncFixture> LeanSyncFixture::make(LeanSyncSetup setup)
{
    isolateGitEnvironment();
    const std::string key = fixtures::nextKey(
        "lean-sync", std::string(setup.conflicting ? "conflicting" : "clean") + (setup.submodule ? "+submodule" : ""));
    auto f = std::make_unique<LeanSyncFixture>();
    if (!fixtures::copyRepository(key, f->folder.path())) {
        TempDir scratch;
        makeLeanSyncRepositories(scratch, setup);
        fixtures::keepRepository(key, scratch.file("kept"));
        EXPECT_TRUE(fixtures::copyRepository(key, f->folder.path()));
    }
    f->bare.emplace(TestRepo::at(f->folder.file("bare")));
    f->clone.emplace(TestRepo::at(f->folder.file("clone")));
    // The copies still name the repositories they were made next to, and their files have new
    // inodes and times: refreshed, the indexes show only the changes the setup made.
    TestRepo& clone = *f->clone;
    clone.git({"remote", "set-url", "origin", f->bare->path()});
    clone.git({"update-index", "-q", "--refresh"});
    if (setup.submodule) {
        const std::string library = f->folder.file("library");
        clone.git({"config", "submodule.sub.url", library});
        clone.git({"-C", "sub", "remote", "set-url", "origin", library});
        clone.git({"-C", "sub", "update-index", "-q", "--refresh"});
    }
    return f;
}

inline std::string LeanSyncFixture::syncFolder() const
{
    return clone->gitDir() + "/krel/sync";
}

inline std::string LeanSyncFixture::syncFile(const std::string& name) const
{
    QFile file(QString::fromStdString(syncFolder() + "/" + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<absent>");
}

inline void LeanSyncFixture::expectSynced()
{
    TestRepo& repo = *clone;
    EXPECT_EQ(repo.tryGit({"merge-base", "--is-ancestor", "origin/main", "feature"}).exitCode, 0);
    EXPECT_EQ(withoutSyncTrailingBlanks(repo.git({"rev-list", "--count", "origin/main..feature"})), "2");
    EXPECT_EQ(bare->revParse("refs/heads/feature"), repo.revParse("feature~1"));
    EXPECT_EQ(withoutSyncTrailingBlanks(repo.git({"log", "-1", "--format=%s", "feature~1"})), "f1");
    EXPECT_EQ(repo.revParse("origin/feature"), repo.revParse("feature~1"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(syncFolder())));
}

} // namespace krel::test
