/*
 * Runs whole repository refreshes and compares the loaded data with git's own output. A refresher
 * keeps the module, the commit graph cache and the options across runs; a run takes the previous
 * data, or null for a first load, and the parts the caller declares outdated. Later runs are
 * checked by pointer to see which parts were reused and which were rebuilt. The remaining tests
 * cover failure and cancellation, including a cancel sent from another thread while the commit
 * walk is under way.
 */
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Commands/Refresh/Refresh.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/RepositorySettings.h"
#include "git/Support/QueryHelpers.h"
#include "git/Support/RepositoryFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <set>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

// Keeps the state that has to outlive a single run, so that a second run can be tested as a real
// follow-up to the first.
struct Refresher {
    std::shared_ptr<GitModule> module;
    CommitGraphCache cache;
    // A test may change these before a run, as the one with the date-ordered walk does.
    RevisionListOptions options{true, 100000};
    explicit Refresher(std::shared_ptr<GitModule> m) : module(m), cache(m->path()) {}

    krel::GitResult<RepositoryDataPtr> run(const RepositoryDataPtr& previous, Subdomain subdomains,
                                           std::shared_ptr<krel::JobMonitor> monitor = nullptr)
    {
        // A caller that wants to cancel passes its own monitor; other runs get a fresh one, so no
        // cancel carries over from an earlier run.
        if (!monitor)
            monitor = std::make_shared<krel::JobMonitor>();
        return git::repository::refresh(*module, false, options, previous, subdomains, cache, monitor);
    }
};

std::shared_ptr<GitModule> open(const std::string& path)
{
    auto result = git::repository::open(qs(path));
    // The fatal ASSERT macros need a function that returns void, so a helper with a result has to
    // use EXPECT.
    EXPECT_TRUE(result.ok());
    return result.value();
}

// Keeps empty fields, also at the end: "a b " split at spaces gives "a", "b" and "". The peeled
// object of a branch or light tag is such an empty last field, and reading it by index relies on
// this.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

} // namespace

TEST(RefreshRepositoryData, FirstLoadEqualsGit)
{
    RichRepository f;
    TestRepo& repo = f.repo;
    Refresher refresher(open(repo.path()));
    const auto result = refresher.run(nullptr, Subdomain::none);
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    const RepositoryData& data = *result.value();

    // References: every name with its final object, as for-each-ref peels them.
    std::map<std::string, std::string> gitRefs;
    for (const auto& line : repo.lines({"for-each-ref", "--format=%(symref)%09%(refname) %(objectname) %(*objectname)"})) {
        // What precedes the tab is the symbolic target, empty for ordinary references; the rest
        // splits into name, object and peeled object.
        const auto fields = split(line.substr(line.find('\t') + 1), ' ');
        if (line[0] == '\t') // a symbolic reference is no entry of its own
            gitRefs[fields[0]] = fields[2].empty() ? fields[1] : fields[2];
    }
    std::map<std::string, std::string> ours;
    const auto& storage = *data.references->referenceStorage();
    for (qsizetype i = 0; i < storage.refs().size(); ++i)
        ours[storage.refs()[i].toStdString()] = storage.shas()[i].hexString().toStdString();
    EXPECT_EQ(ours, gitRefs);
    EXPECT_EQ(storage.headSha()->hexString().toStdString(), repo.revParse("HEAD"));
    // A full refresh also loads committer dates, one for each reference.
    EXPECT_EQ(storage.committerDates().size(), storage.refs().size());

    // Revisions: what rev-list walks from the same starting points, parents before children.
    const auto revList = repo.lines({"rev-list", "--topo-order", "--branches", "--remotes", "--tags", "HEAD"});
    const auto walked = shaTexts(data.revisionStorage->shas());
    // Sets leave the order out of the comparison. The equal sizes on the next line then rule out a
    // commit that was walked twice.
    EXPECT_EQ(std::set(walked.begin(), walked.end()), std::set(revList.begin(), revList.end()));
    EXPECT_EQ(walked.size(), revList.size());
    EXPECT_EQ(walked.front(), repo.revParse("HEAD"));
    EXPECT_TRUE(data.revisionStorage->topoOrder());

    // Stashes, with the mailmap applied to their authors.
    const auto stashLines = repo.lines({"stash", "list", "--format=%gd%x09%H%x09%P%x09%aN%x09%s"});
    ASSERT_EQ(data.stashes->items().size(), stashLines.size());
    for (size_t i = 0; i < stashLines.size(); ++i) {
        // Fields are separated by tabs because names and messages contain spaces.
        const auto fields = split(stashLines[i], '\t');
        const auto& stash = *data.stashes->items()[i];
        EXPECT_EQ(stash.reflogName().toStdString(), fields[0]);
        EXPECT_EQ(stash.sha().hexString().toStdString(), fields[1]);
        // A stash commit has several parents; the first is the commit that was checked out when
        // the stash was made.
        EXPECT_EQ(stash.firstParent().hexString().toStdString(), split(fields[2], ' ')[0]);
        EXPECT_EQ(stash.header().author.name.toStdString(), fields[3]);
        EXPECT_EQ(stash.header().message.toStdString(), fields[4]);
    }

    // Worktrees, main first, as the porcelain list names them.
    std::vector<std::pair<std::string, std::string>> gitWorktrees;
    // A "worktree" line opens an entry and a "branch" line completes the latest one. A detached
    // worktree has no branch line and keeps the empty string.
    for (const auto& line : repo.lines({"worktree", "list", "--porcelain"})) {
        if (line.rfind("worktree ", 0) == 0)
            gitWorktrees.push_back({line.substr(9), ""});
        else if (line.rfind("branch ", 0) == 0)
            gitWorktrees.back().second = line.substr(7);
    }
    const auto& worktrees = data.worktrees.items();
    ASSERT_EQ(worktrees.size(), gitWorktrees.size());
    for (size_t i = 0; i < worktrees.size(); ++i) {
        EXPECT_EQ(QDir(worktrees[i].path).canonicalPath(), QDir(qs(gitWorktrees[i].first)).canonicalPath());
        EXPECT_EQ(worktrees[i].headString.toStdString(), gitWorktrees[i].second);
        // The module was opened at the main path, so the first entry is both primary and active.
        // The two flags part ways when a linked worktree is opened, as a later test shows.
        EXPECT_EQ(worktrees[i].isPrimary, i == 0);
        EXPECT_EQ(worktrees[i].isActive, i == 0);
    }

    // Submodules as "submodule status" lists them.
    const auto status = repo.lines({"submodule", "status"});
    ASSERT_EQ(data.submodules->items.size(), status.size());
    // The first character of a status line is a state mark, often a space. Without it the fields
    // are the object id, the path and a description, so the path is field 1.
    EXPECT_EQ(data.submodules->items[0].path.toStdString(), split(status[0].substr(1), ' ')[1]);
    EXPECT_TRUE(data.submodules->updateTime.has_value());

    // Upstream status against git's own count.
    const auto counts = split(repo.lines({"rev-list", "--left-right", "--count", "main...origin/main"})[0], '\t');
    const auto main = data.upstreamStatus->upstreamStatusCache().value("refs/heads/main");
    EXPECT_EQ(main.ahead, std::stoi(counts[0]));
    EXPECT_EQ(main.behind, std::stoi(counts[1]));

    EXPECT_EQ(data.remotes.size(), 1u);
    EXPECT_FALSE(data.gitFlowSettings.has_value());
    EXPECT_TRUE(data.showStashesInRevisionList);
}

TEST(RefreshRepositoryData, NothingNewThenANewCommit)
{
    RichRepository f;
    Refresher refresher(open(f.repo.path()));
    const auto first = refresher.run(nullptr, Subdomain::none);
    ASSERT_TRUE(first.ok());

    // A run that finds nothing new reports this through the error side of the result, so callers
    // must tell noChanges from a real failure.
    const auto again = refresher.run(first.value(), Subdomain::none);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, ResultError::Kind::noChanges);

    const std::string commit = f.repo.commit("new work", {{"new.txt", "new\n"}});
    // This run and the one before both start from the first data, since the unchanged run
    // delivered none to continue from.
    const auto after = refresher.run(first.value(), Subdomain::repositoryData);
    ASSERT_TRUE(after.ok()) << after.error().description().toStdString();
    const RepositoryData& data = *after.value();
    EXPECT_EQ(data.revisionStorage->shas().front().hexString().toStdString(), commit);
    EXPECT_EQ(data.revisionStorage->count(), first.value()->revisionStorage->count() + 1);
    // Parts whose files did not change are the previous objects.
    EXPECT_EQ(data.gitConfig, first.value()->gitConfig);
    // Pointers are compared: a submodule list reloaded with equal content would fail here.
    EXPECT_EQ(data.submodules, first.value()->submodules);
}

TEST(RefreshRepositoryData, ReusesWhatTheCallerDoesNotInvalidate)
{
    RichRepository f;
    Refresher refresher(open(f.repo.path()));
    // Has to be set before the first load, because it decides how the revisions are walked.
    refresher.options.topoOrder = false;
    const auto first = refresher.run(nullptr, Subdomain::none);
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(first.value()->revisionStorage->topoOrder());
    // A date-ordered walk is git's date order exactly.
    EXPECT_EQ(shaTexts(first.value()->revisionStorage->shas()),
              f.repo.lines({"rev-list", "--date-order", "--branches", "--remotes", "--tags", "HEAD"}));

    // Both a stash and a branch change before the next run, so data that stays the same there is
    // stale on purpose, not for lack of a change.
    f.repo.git({"stash", "drop", "-q"});
    f.repo.commit("moves main");
    const auto stale = refresher.run(first.value(), Subdomain::none);
    ASSERT_TRUE(stale.ok());
    // Only the references are read on every run; stashes and revisions wait for their bits.
    EXPECT_EQ(stale.value()->stashes, first.value()->stashes);
    EXPECT_EQ(stale.value()->revisionStorage, first.value()->revisionStorage);
    // The moved branch must still be noticed with no part named, which is also why this run
    // succeeds instead of reporting noChanges.
    EXPECT_NE(stale.value()->references, first.value()->references);

    // Continues from the stale data and names the two parts held back. The fixture starts with two
    // stashes and one was dropped, so one remains.
    const auto fresh = refresher.run(stale.value(), Subdomain::stashes | Subdomain::revisions);
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh.value()->stashes->items().size(), 1u);
    EXPECT_EQ(fresh.value()->revisionStorage->shas().front().hexString().toStdString(), f.repo.revParse("HEAD"));
}

// Opened from a linked worktree, stashes, remotes and the worktree list still come from the shared
// repository, while the active entry and the active branch belong to the worktree itself.
TEST(RefreshRepositoryData, WorktreeReadsTheMainRepository)
{
    RichRepository f;
    Refresher refresher(open(f.worktree));
    const auto result = refresher.run(nullptr, Subdomain::none);
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    const RepositoryData& data = *result.value();
    EXPECT_EQ(data.stashes->items().size(), 2u);
    EXPECT_EQ(data.remotes.size(), 1u);
    ASSERT_EQ(data.worktrees.items().size(), 2u);
    EXPECT_FALSE(data.worktrees.items()[0].isActive);
    EXPECT_TRUE(data.worktrees.items()[1].isActive);
    EXPECT_EQ(data.references->activeBranch()->fullReference(), "refs/heads/linked-branch");
}

TEST(RefreshRepositoryData, CanceledRunsDeliverNothing)
{
    RichRepository f;
    Refresher refresher(open(f.repo.path()));
    auto monitor = std::make_shared<krel::JobMonitor>();
    // Canceled before the run starts, so the result must not depend on any step getting far enough
    // to look at the monitor late.
    monitor->cancel();
    const auto result = refresher.run(nullptr, Subdomain::none, monitor);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::canceled);
}

TEST(RefreshRepositoryData, BrokenConfigurationFailsTheRefresh)
{
    TestRepo repo;
    repo.commit("one");
    Refresher refresher(open(repo.path()));
    const auto first = refresher.run(nullptr, Subdomain::none);
    ASSERT_TRUE(first.ok());
    // Written after a good first load, so that the failure comes from the refresh and not from
    // opening. The section header lacks its closing bracket, which makes the file unreadable as a
    // config.
    repo.write(".git/config", "[core\n");
    // Previous data is at hand, yet the run must fail instead of falling back to the old config.
    const auto result = refresher.run(first.value(), Subdomain::all);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::generic);
}

TEST(RefreshRepositoryData, AnUpstreamThatIsNoCommitLeavesTheOtherCounts)
{
    TestRepo repo;
    repo.commit("one");
    // A tree is a valid object to point a reference at, but it has no history to count along.
    const std::string tree = repo.revParse("HEAD^{tree}");
    // The remote points at the repository itself and is never fetched; its references are made by
    // hand below.
    repo.git({"remote", "add", "origin", repo.path()});
    repo.git({"update-ref", "refs/remotes/origin/main", "HEAD"});
    repo.git({"update-ref", "refs/remotes/origin/broken", tree});
    repo.git({"branch", "--set-upstream-to=origin/main", "main"});
    repo.git({"branch", "tracks-tree"});
    repo.git({"config", "branch.tracks-tree.remote", "origin"});
    repo.git({"config", "branch.tracks-tree.merge", "refs/heads/broken"});
    // Made after origin/main was set, so main is 1 ahead and 0 behind. That count must survive the
    // broken upstream of the other branch.
    repo.commit("two");
    Refresher refresher(open(repo.path()));
    const auto result = refresher.run(nullptr, Subdomain::none);
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    const auto& cache = result.value()->upstreamStatus->upstreamStatusCache();
    const auto counts = split(repo.lines({"rev-list", "--left-right", "--count", "main...origin/main"})[0], '\t');
    EXPECT_EQ(cache.value("refs/heads/main").ahead, std::stoi(counts[0]));
    EXPECT_EQ(cache.value("refs/heads/main").behind, std::stoi(counts[1]));
    // A tracking reference that exists but is no commit reads as 0 and 0.
    EXPECT_EQ(cache.value("refs/heads/tracks-tree").ahead, 0);
    EXPECT_EQ(cache.value("refs/heads/tracks-tree").behind, 0);
}

TEST(RefreshRepositoryData, PageCounts)
{
    // Pages hold 10000 revisions and a started page counts in full: 10000 gives 1, 10001 gives 2
    // and 25000 gives 3. Zero and negative limits still give one page.
    const std::pair<int64_t, uint64_t> cases[] = {{0, 1}, {1, 1}, {10000, 1}, {10001, 2}, {25000, 3}, {-5, 1}};
    for (const auto& [max, pages] : cases)
        EXPECT_EQ(git::repository::revisionPageCount(max), pages) << max;
}

TEST(RefreshRepositoryData, HidingStashesRebuildsTheStashList)
{
    TestRepo repo;
    repo.commit("one", {{"a.txt", "a\n"}});
    repo.write("a.txt", "changed\n");
    repo.stash("kept");
    Refresher refresher(open(repo.path()));
    const auto first = refresher.run(nullptr, Subdomain::none);
    ASSERT_TRUE(first.ok());
    // Nothing in git changes and the next run names no part, so the setting alone has to trigger
    // the rebuild.
    refresher.module->settings().modify([](RepositorySettings::Values& v) { v.hideStashes = true; });
    const auto hidden = refresher.run(first.value(), Subdomain::none);
    ASSERT_TRUE(hidden.ok());
    EXPECT_FALSE(hidden.value()->showStashesInRevisionList);
    // A new object with equal content: hiding stashes affects their display in the revision list,
    // not which stashes are loaded. The walk is reused as it was.
    EXPECT_NE(hidden.value()->stashes, first.value()->stashes);
    EXPECT_EQ(*hidden.value()->stashes, *first.value()->stashes);
    EXPECT_EQ(hidden.value()->revisionStorage, first.value()->revisionStorage);
}

TEST(RefreshRepositoryData, CancelDuringTheWalkDeliversNothing)
{
    TestRepo repo;
    // A long first-parent chain, so that the walk is still running when the cancel comes.
    std::string stream;
    constexpr int commits = 60000;
    // The first commit has no "from" line and becomes the root; commit 2 names mark 1, and so on.
    // Dates rise by one second a commit, and the commits carry no files, which keeps the import
    // small.
    for (int i = 1; i <= commits; ++i) {
        stream += "commit refs/heads/main\nmark :" + std::to_string(i) + "\ncommitter T <t@krel.invalid> " +
                  std::to_string(1600000000 + i) + " +0000\ndata 1\nc\n";
        if (i > 1)
            stream += "from :" + std::to_string(i - 1) + "\n";
    }
    // fast-import grows and shrinks its heap constantly; a generous top pad saves most of its time.
    const auto imported = runProgram({"git", "fast-import", "--quiet"}, repo.path(), stream,
                                     {{"GLIBC_TUNABLES", "glibc.malloc.top_pad=268435456:glibc.malloc.trim_threshold=1073741824"}});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    Refresher refresher(open(repo.path()));
    auto monitor = std::make_shared<krel::JobMonitor>();
    // Lets the waiting loop end even if the run finishes without ever installing a cancel action;
    // otherwise the test would hang instead of failing.
    std::atomic<bool> done = false;
    // Written by the job thread without a lock, so it may be read only after the join.
    std::optional<krel::GitResult<RepositoryDataPtr>> result;
    std::thread job([&] {
        result = refresher.run(nullptr, Subdomain::none, monitor);
        done = true;
    });
    // The walk is the only step that installs a cancel action.
    while (!done && !monitor->cancelationAction())
        std::this_thread::yield();
    // Comes from the test's thread while the job is inside the walk, unlike the earlier test,
    // where the monitor was canceled beforehand.
    monitor->cancel();
    job.join();
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().kind, ResultError::Kind::canceled);
    // The action must be removed when the walk ends, also on the canceled path, or a later cancel
    // could call into a walk that is gone.
    EXPECT_FALSE(monitor->cancelationAction());
}
