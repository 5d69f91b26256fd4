#pragma once

// A lean-branching sync set up to run: a clone whose feature branch has one pushed and one local
// commit, whose origin/main has moved on since, with a submodule, uncommitted changes and a file
// git does not track yet.

#include "support/TestRepo.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace krel::test {

struct LeanSyncFixture {
    TestRepo library;
    TestRepo bare{TestRepo::Kind::Bare};
    TempDir folder;
    std::optional<TestRepo> clone;
    std::optional<TestRepo> other;

    // `conflicting`: the local commit and origin/main change the same line of c.txt.
    static std::unique_ptr<LeanSyncFixture> make(bool conflicting);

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

inline std::unique_ptr<LeanSyncFixture> LeanSyncFixture::make(bool conflicting)
{
    auto f = std::make_unique<LeanSyncFixture>();
    f->library.commitFile("x.txt", "x\n", "lib");
    TestRepo seed;
    seed.commit("first", {{"a.txt", "one\n"}, {"c.txt", "shared\n"}});
    seed.addSubmodule(f->library.path(), "sub");
    seed.git({"commit", "-q", "-m", "add submodule"});
    seed.git({"push", "-q", f->bare.path(), "main"});
    const std::string clonePath = f->folder.file("clone");
    runProgram({"git", "clone", "-q", "--recurse-submodules", "-b", "main", f->bare.path(), clonePath}, f->folder.path());
    f->clone.emplace(TestRepo::at(clonePath));
    TestRepo& clone = *f->clone;
    clone.git({"checkout", "-q", "-b", "feature"});
    clone.commitFile("f.txt", "f1\n", "f1");
    clone.git({"push", "-q", "-u", "origin", "feature"});
    if (conflicting)
        clone.commitFile("c.txt", "feature\n", "f2");
    else
        clone.commitFile("g.txt", "f2\n", "f2");
    const std::string otherPath = f->folder.file("other");
    runProgram({"git", "clone", "-q", "-b", "main", f->bare.path(), otherPath}, f->folder.path());
    f->other.emplace(TestRepo::at(otherPath));
    f->other->commitFile(conflicting ? "c.txt" : "m.txt", "main\n", "m1");
    f->other->git({"push", "-q", "origin", "main"});
    clone.git({"fetch", "-q", "origin"});
    clone.write("a.txt", "dirty\n");
    clone.write("u.txt", "untracked\n");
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
    EXPECT_EQ(bare.revParse("refs/heads/feature"), repo.revParse("feature~1"));
    EXPECT_EQ(withoutSyncTrailingBlanks(repo.git({"log", "-1", "--format=%s", "feature~1"})), "f1");
    EXPECT_EQ(repo.revParse("origin/feature"), repo.revParse("feature~1"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(syncFolder())));
}

} // namespace krel::test
