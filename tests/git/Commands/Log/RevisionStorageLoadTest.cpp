/*
 * Loads the commit graph in two ways, by walking from the references and by parsing the output of
 * git log, and checks both against git. The Loader bundles what a walk needs and reads the
 * references anew for each load, so it sees the repository as it is at that moment. Further tests
 * cover the reflog, cancelling, failing logs and comparing a branch with its upstream.
 */
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Commands/Log/RevisionStorage.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Repository/GitConfig.h"
#include "git/Support/QueryHelpers.h"

#include <QDir>

#include <gtest/gtest.h>

#include <set>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

// The order of the members matters: cache is built from module->path(), so module has to be
// declared, and thereby initialised, first. Loads through the same Loader share the cache.
struct Loader {
    std::shared_ptr<GitModule> module;
    CommitGraphCache cache;
    explicit Loader(TestRepo& repo) : module(moduleOf(repo)), cache(module->path()) {}

    ReferenceStoragePtr references()
    {
        const auto config = GitConfig::read(QDir(module->gitDirectory()).filePath("config"));
        return git::references::storage(*module, *config.value()).value();
    }
    krel::GitResult<RevisionStoragePtr> load(bool reflog, uint64_t pages = 1,
                                             std::shared_ptr<krel::JobMonitor> monitor = nullptr)
    {
        const auto refs = references();
        std::vector<Sha> priority;
        // A repository without commits has no head id, and the priority list then stays empty.
        if (refs->headSha())
            priority.push_back(*refs->headSha());
        return git::log::revisionStorage(*module, *refs, true, reflog, pages, priority, cache,
                                                     monitor ? monitor : std::make_shared<krel::JobMonitor>());
    }
};

// For comparisons in which the order of the commits doesn't matter.
std::set<std::string> asSet(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

} // namespace

TEST(RevisionStorageLoad, EmptyRepositoryWalksNothing)
{
    TestRepo repo;
    Loader loader(repo);
    const auto storage = loader.load(false);
    ASSERT_TRUE(storage.ok()) << storage.error().description().toStdString();
    EXPECT_EQ(storage.value()->count(), 0u);
}

TEST(RevisionStorageLoad, ReflogAddsDroppedCommits)
{
    TestRepo repo;
    repo.commit("one");
    repo.commit("two");
    const std::string dropped = repo.commit("dropped");
    // After the reset no branch reaches the dropped commit; only the reflog still names it.
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    Loader loader(repo);
    const auto plain = loader.load(false);
    const auto withReflog = loader.load(true);
    ASSERT_TRUE(plain.ok());
    ASSERT_TRUE(withReflog.ok());
    EXPECT_FALSE(asSet(shaTexts(plain.value()->shas())).count(dropped));
    EXPECT_TRUE(asSet(shaTexts(withReflog.value()->shas())).count(dropped));
    EXPECT_TRUE(withReflog.value()->reflog());
}

TEST(RevisionStorageLoad, LogOutputGivesTheSameGraph)
{
    TestRepo repo;
    repo.commit("base");
    repo.branch("a");
    repo.branch("b");
    repo.checkout("a");
    repo.commit("on a");
    repo.checkout("b");
    repo.commit("on b");
    repo.checkout("main");
    repo.commit("on main");
    // A merge of two branches into main gives a commit with three parents: main's own tip first,
    // then a and b.
    const std::string octopus = repo.merge({"a", "b"}, "octopus");
    Loader loader(repo);
    const auto walked = loader.load(false);
    ASSERT_TRUE(walked.ok());

    krel::GitRequest request;
    // %H%P puts no separator between a commit's id and its first parent; the fixed length of the
    // id is what divides them.
    request.command = QStringList{"log", "--no-show-signature", "--topo-order", "--format=%H%P", "--all"};
    const auto logged = git::log::revisionStorageFromLog(*loader.module, request, true, false, nullptr);
    ASSERT_TRUE(logged.ok()) << logged.error().description().toStdString();
    const auto& storage = *logged.value();
    EXPECT_EQ(shaTexts(storage.shas()), repo.lines({"log", "--topo-order", "--format=%H", "--all"}));
    // The order is compared only with git's own --topo-order above. Against the walk just the set
    // counts, as the two may order side branches differently.
    EXPECT_EQ(asSet(shaTexts(storage.shas())), asSet(shaTexts(walked.value()->shas())));
    ASSERT_EQ(shaTexts(storage.shas()).front(), octopus);
    EXPECT_EQ(storage.parentCount(0), 3);
    // The parents of all rows lie in one flat list. The octopus is row 0 with three parents, so
    // its parents are the first three items, in git's order.
    EXPECT_EQ(shaTexts({storage.parents().begin(), storage.parents().begin() + 3}),
              (std::vector<std::string>{repo.revParse("HEAD^1"), repo.revParse("HEAD^2"), repo.revParse("HEAD^3")}));

    // The lines now begin with the word "commit" and not with an id, which must give a parse error
    // and not an empty graph.
    request.command = QStringList{"log", "--format=commit %H"};
    const auto bad = git::log::revisionStorageFromLog(*loader.module, request, true, false, nullptr);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().kind, ResultError::Kind::parseError);

    // A failing git is never taken for a complete log.
    request.command = QStringList{"log", "--format=%H%P", "nope"};
    const auto failed = git::log::revisionStorageFromLog(*loader.module, request, true, false, nullptr);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, ResultError::Kind::gitUnknownError);
}

TEST(RevisionStorageLoad, CanceledWalkLeavesNoActionBehind)
{
    TestRepo repo;
    repo.commit("one");
    Loader loader(repo);
    auto monitor = std::make_shared<krel::JobMonitor>();
    // Cancelled before the load begins, so the result doesn't depend on how fast the walk runs.
    monitor->cancel();
    const auto result = loader.load(false, 1, monitor);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::canceled);
    // An action left on the monitor could later be called for a walk that has already ended.
    EXPECT_FALSE(monitor->cancelationAction());
}

TEST(RevisionStorageLoad, AheadOfUpstream)
{
    TestRepo repo;
    repo.commit("base");
    repo.branch("level");
    repo.branch("behind");
    repo.commit("ahead");
    repo.branch("diverged", "behind");
    repo.checkout("diverged");
    repo.commit("elsewhere");
    // Builds a local branch reference at the commit the name resolves to now, so the branches must
    // be in their final place before it is called.
    auto at = [&](const std::string& name) {
        return Reference::create(*Sha::fromString(QStringView(qs(repo.revParse(name)))), false,
                                 qs("refs/heads/" + name), std::nullopt, {}, Reference::epoch());
    };
    const auto module = moduleOf(repo);
    // "main" is one commit past "behind" and lacks none of its commits, so it is both ahead and in
    // front. "diverged" has one commit that main lacks but misses main's "ahead", so it is ahead
    // without being in front. A branch compared with itself is neither.
    struct Case {
        std::string branch, upstream;
        bool infront, ahead;
    } cases[] = {
        {"main", "main", false, false},
        {"behind", "main", false, false},
        {"diverged", "main", false, true},
        {"main", "behind", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch + " vs " + c.upstream);
        EXPECT_EQ(git::log::isInfrontUpstream(*at(c.branch), *module, *at(c.upstream)), c.infront);
        EXPECT_EQ(git::log::isAhead(*at(c.branch), *module, *at(c.upstream)), c.ahead);
    }
}
