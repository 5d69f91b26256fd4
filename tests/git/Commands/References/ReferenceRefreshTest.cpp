/*
 * Checks what a reread of the references keeps from an earlier read. The reader holds one module
 * and one commit graph cache; a read loads the config, builds the storage and turns it into
 * tables, with the previous tables passed to both steps. The tests change settings or git state
 * between reads and compare the results, and the last one feeds a single read into the upstream
 * status count.
 */
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Commands/References/RefreshReferences.h"
#include "Git/Commands/Refresh/Refresh.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/RepositorySettings.h"
#include "git/Support/QueryHelpers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

struct ReferenceReader {
    // Must stay declared before cache: members are initialized in declaration order, and cache
    // takes its path from module.
    std::shared_ptr<GitModule> module;
    CommitGraphCache cache;
    explicit ReferenceReader(TestRepo& repo) : module(moduleOf(repo)), cache(module->path()) {}

    RepositoryReferencesPtr read(const RepositoryReferencesPtr& previous)
    {
        const auto config = GitConfig::read(QDir(module->mainGitDirectory()).filePath("config"));
        auto storage = git::references::readStorage(*module, *config.value(), previous, cache);
        EXPECT_TRUE(storage.ok());
        return git::references::tables(storage.value(), module->settings().values(), previous);
    }
    void setFilter(const QStringList& filter)
    {
        module->settings().modify([&](RepositorySettings::Values& v) { v.filterReferences = filter; });
    }
};

} // namespace

TEST(ReferenceRefresh, UnchangedReferencesAreThePreviousObjects)
{
    TestRepo repo;
    repo.commit("one");
    repo.tag("v1");
    ReferenceReader reader(repo);
    const auto first = reader.read(nullptr);
    // This compares pointers, so an equal copy would fail: with nothing changed, the same tables
    // object has to come back.
    EXPECT_EQ(reader.read(first), first);

    // No reference changes here, just a setting, and that alone must lead to new storage without
    // the tag.
    reader.module->settings().modify([](RepositorySettings::Values& v) { v.hideTags = true; });
    const auto hidden = reader.read(first);
    EXPECT_NE(hidden->referenceStorage(), first->referenceStorage());
    EXPECT_FALSE(hidden->referenceStorage()->refs().contains("refs/tags/v1"));
}

TEST(ReferenceRefresh, FilterFollowsTheCheckedOutBranch)
{
    // A filter that holds just the old branch, with or without its upstream, becomes the new
    // branch plus its upstream. Further entries, or a filter that lacks the old branch, leave it
    // as it was.
    struct Case {
        QStringList filter;
        QStringList after;
    } cases[] = {
        {{"refs/heads/main"}, {"refs/heads/other", "refs/remotes/origin/other"}},
        {{"refs/heads/main", "refs/remotes/origin/main"}, {"refs/heads/other", "refs/remotes/origin/other"}},
        {{"refs/heads/main", "refs/heads/x", "refs/heads/y"}, {"refs/heads/main", "refs/heads/x", "refs/heads/y"}},
        {{"refs/heads/x"}, {"refs/heads/x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.join(' ').toStdString());
        TestRepo origin;
        origin.commit("base");
        origin.branch("other");
        TempDir clone;
        ASSERT_EQ(runProgram({"git", "clone", "-q", origin.path(), clone.file("c")}, clone.path()).exitCode, 0);
        TestRepo local = TestRepo::at(clone.file("c"));
        local.git({"branch", "-q", "--track", "other", "origin/other"});
        ReferenceReader reader(local);
        reader.setFilter(c.filter);
        const auto before = reader.read(nullptr);
        local.checkout("other");
        const auto after = reader.read(before);
        EXPECT_EQ(after->filterReferences(), c.after);
        EXPECT_EQ(reader.module->settings().values().filterReferences, c.after);
        QFile saved(QDir(reader.module->gitDirectory()).filePath(RepositorySettings::fileName));
        // The cases that keep their filter skip the file, because no rewritten filter has to be in
        // it.
        if (c.after != c.filter) {
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(saved.readAll().contains("refs/remotes/origin/other"));
        }
    }
}

TEST(ReferenceRefresh, UpstreamStatusOfGoneAndSharedUpstreams)
{
    TestRepo origin;
    origin.commit("base");
    origin.branch("gone");
    origin.commit("remote only");
    TempDir clone;
    ASSERT_EQ(runProgram({"git", "clone", "-q", origin.path(), clone.file("c")}, clone.path()).exitCode, 0);
    TestRepo local = TestRepo::at(clone.file("c"));
    local.git({"branch", "-q", "--track", "gone", "origin/gone"});
    local.git({"branch", "-q", "--track", "second", "origin/main"});
    // main drops the remote commit and gains a local one, so it ends 1 ahead and 1 behind. second
    // was created before the reset and stays level with the same upstream.
    local.git({"reset", "-q", "--hard", "HEAD~1"});
    local.commit("local only");
    // The tracking reference goes but the branch's config still names it, which must give -1 and
    // -1 instead of a count.
    local.git({"update-ref", "-d", "refs/remotes/origin/gone"});
    ReferenceReader reader(local);
    const auto references = reader.read(nullptr);
    const auto status = git::repository::upstreamStatus(*reader.module, *references);
    ASSERT_TRUE(status.ok());
    const auto& map = status.value()->upstreamStatusCache();
    EXPECT_EQ(map.value("refs/heads/gone"), (UpstreamStatus{-1, -1}));
    EXPECT_EQ(map.value("refs/heads/main"), (UpstreamStatus{1, 1}));
    EXPECT_EQ(map.value("refs/heads/second"), (UpstreamStatus{0, 0}));
}
