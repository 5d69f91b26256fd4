/*
 * Checks out branches and revisions in real repositories and looks at the progress message, the
 * kind of error and the state git is left in. The upstream test first builds one branch for each
 * relation to a remote, and the order of its git commands matters: push, move branches back,
 * commit, then set upstreams. Other tests make sure that local edits survive odd names and a
 * checkout without force. The last one covers the parsing of Unix times.
 */
#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Text/UnixTime.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::JobMonitorState;
using krel::ResultError;

namespace {

// Builds the reference from the name alone, with an empty Sha, so a test can pass a name that is
// no branch, such as "a.txt" or "-f". The default argument is evaluated anew for each call, so
// calls do not share a monitor.
krel::GitResult<std::monostate> checkout(TestRepo& repo, const std::string& name, bool force = false,
                                         std::shared_ptr<krel::JobMonitor> monitor = newMonitor())
{
    const Reference reference(Sha{}, qs("refs/heads/" + name), qs(name));
    return git::checkout::branch(*moduleOf(repo), reference, force, monitor);
}

} // namespace

TEST(Checkout, TellsHowTheBranchStandsAgainstItsUpstream)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.git({"remote", "add", "origin", origin.path()});
    for (const char* name : {"uptodate", "behind", "ahead", "diverged", "plain"})
        repo.branch(name);
    repo.checkout("behind");
    for (int i = 1; i <= 3; ++i)
        repo.commit("remote " + std::to_string(i), {{"b.txt", std::to_string(i)}});
    repo.checkout("diverged");
    repo.commit("remote side", {{"d.txt", "remote\n"}});
    repo.checkout("main");
    repo.git({"push", "-q", "origin", "uptodate", "behind", "ahead", "diverged"});
    // Needs main checked out, as git refuses to force the current branch elsewhere. The push has
    // already recorded origin/behind, so moving back three commits leaves the branch three behind
    // it.
    repo.git({"branch", "-f", "behind", "behind~3"});
    // One commit back here and a local commit below give each side one commit of its own.
    repo.git({"branch", "-f", "diverged", "diverged~1"});
    for (const char* name : {"ahead", "diverged"}) {
        repo.checkout(name);
        repo.commit(std::string("local ") + name, {{"local.txt", name}});
    }
    repo.checkout("main");
    // Comes after the push, which created the origin/ refs named here; "plain" is left without an
    // upstream.
    for (const char* name : {"uptodate", "behind", "ahead", "diverged"})
        repo.git({"branch", "-q", std::string("--set-upstream-to=origin/") + name, name});

    struct Case {
        const char* branch;
        const char* message;
    };
    // Up to date, behind and ahead have their own texts; a diverged branch reads like one without
    // an upstream.
    for (const Case& c : {Case{"uptodate", "Up to date with 'origin/uptodate'"},
                          Case{"behind", "Behind 'origin/behind' by 3 commits"},
                          Case{"ahead", "Ahead of 'origin/ahead' by 1 commit."},
                          Case{"diverged", "Switched to branch 'diverged'"}, Case{"plain", "Switched to branch 'plain'"},
                          Case{"uptodate", "Up to date with 'origin/uptodate'"}}) {
        const auto monitor = newMonitor();
        const auto result = checkout(repo, c.branch, false, monitor);
        ASSERT_TRUE(result.ok()) << c.branch << ": " << describe(result);
        EXPECT_EQ(monitor->progressMessage(), c.message) << c.branch;
        EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
        EXPECT_EQ(repo.git({"symbolic-ref", "--short", "HEAD"}), std::string(c.branch) + "\n");
    }
}

TEST(Checkout, ANameIsNeverTakenForAFileOrAnOption)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    // An unstaged edit that "git checkout a.txt" would throw away if the name were read as a path.
    repo.write("a.txt", "precious\n");

    const auto asFile = checkout(repo, "a.txt");
    ASSERT_FALSE(asFile.ok());
    EXPECT_EQ(asFile.error().kind, ResultError::Kind::gitUnknownError);
    const auto asOption = checkout(repo, "-f");
    ASSERT_FALSE(asOption.ok());
    EXPECT_EQ(asOption.error().kind, ResultError::Kind::generic);
    // The index still holds "a" and the diff still lists the file, so neither call touched the
    // edit. The first six characters of the stat are " a.txt".
    EXPECT_EQ(repo.git({"show", ":a.txt"}) + repo.git({"diff", "--stat"}).substr(0, 6), "a\n a.txt");
}

TEST(Checkout, LocalChangesInTheWayAndForce)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("other");
    repo.checkout("other");
    repo.commit("other", {{"a.txt", "other\n"}});
    repo.checkout("main");
    repo.write("a.txt", "local\n");

    const auto refused = checkout(repo, "other");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ResultError::Kind::checkoutLocalChangesWouldBeOverwritten);
    EXPECT_TRUE(refused.error().text.contains("a.txt"));
    EXPECT_EQ(repo.git({"symbolic-ref", "--short", "HEAD"}), "main\n");

    // Force drops the local edit, so the status is empty afterwards.
    const auto forced = checkout(repo, "other", true);
    ASSERT_TRUE(forced.ok()) << describe(forced);
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}

TEST(CheckoutRevision, DetachesAtTheRevision)
{
    TestRepo repo;
    const std::string first = repo.commit("first", {{"a.txt", "1\n"}});
    repo.commit("second", {{"a.txt", "2\n"}});
    const auto monitor = newMonitor();

    const auto result = git::checkout::revision(*moduleOf(repo), *Sha::fromString(qs(first)), false, monitor);
    ASSERT_TRUE(result.ok()) << describe(result);
    EXPECT_EQ(monitor->progressMessage(), "Detached HEAD");
    EXPECT_EQ(repo.revParse("HEAD"), first);
    // On a detached HEAD symbolic-ref has no branch to print and exits non-zero.
    EXPECT_NE(repo.tryGit({"symbolic-ref", "-q", "HEAD"}).exitCode, 0);

    // The commit on main has "2" in this file, so going there would overwrite the edit.
    repo.write("a.txt", "local\n");
    const auto refused =
        git::checkout::revision(*moduleOf(repo), *Sha::fromString(qs(repo.revParse("main"))), false, newMonitor());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ResultError::Kind::checkoutLocalChangesWouldBeOverwritten);
}

TEST(Checkout, DateFromUnixTime)
{
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    // The whole text must be an integer: spaces, units, fractions and a bare sign give nothing.
    // 18446744073709548016 is 2^64 - 3600, a negative time written as unsigned, and is read as
    // -3600; the row of nines exceeds 2^64 and gives nothing.
    for (const Case& c : {Case{"86400", epoch.addDays(1)}, Case{"+5", epoch.addSecs(5)}, Case{"-5", epoch.addSecs(-5)},
                          Case{"", std::nullopt}, Case{" 5", std::nullopt}, Case{"5s", std::nullopt},
                          Case{"12.5", std::nullopt}, Case{"+", std::nullopt},
                          Case{"99999999999999999999", std::nullopt},
                          Case{"18446744073709548016", epoch.addSecs(-3600)}})
        EXPECT_EQ(dateFromUnixTime(QString::fromLatin1(c.text)), c.expected) << c.text;
}
