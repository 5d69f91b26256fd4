/*
 * Runs a branch checkout over local changes that stand in its way, and checks what becomes of the
 * stash made for them. The fixture builds a procedure with one checkout step and can run a
 * callback after that step succeeds, which lets a test change the stash list or cancel between
 * stashing and reapplying. The last test checks the source name given for a branch, a detached
 * HEAD and no HEAD.
 */
#include "Git/Commands/Branches/LocalChangesCheckout.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "git/Support/OverlappingChange.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

struct OverlappingChange {
    TestRepo repo;
    std::shared_ptr<GitModule> module;

    OverlappingChange()
    {
        makeOverlappingChange(repo);
        module = moduleOf(repo);
    }

    LocalChangesCheckout checkout(std::function<void(const LocalChangesCheckout::Monitor&)> afterStep = {})
    {
        LocalChangesCheckout procedure;
        procedure.gitModule = module;
        procedure.sourceName = qs("main");
        // The closing quote and the space belong to this text: the stash message reads "Switch
        // from 'main' to 'B' ", with only the opening quote coming from elsewhere.
        procedure.targetText = qs("B' ");
        const Reference branch(Sha{}, qs("refs/heads/B"), qs("B"));
        // Captures by value, because branch and afterStep end with this function while the
        // returned procedure goes on using them.
        procedure.steps.push_back({[module = module, branch, afterStep](bool force, const LocalChangesCheckout::Monitor& monitor) {
                                       auto result = git::checkout::branch(*module, branch, force, monitor);
                                       // A refused attempt does not trigger the callback, so with
                                       // stashIfNeeded it runs only on the retry, once the stash
                                       // exists.
                                       if (afterStep && result.ok())
                                           afterStep(monitor);
                                       return result;
                                   },
                                   qs("Checkout…")});
        return procedure;
    }

    std::vector<std::string> stashList() { return repo.lines({"stash", "list", "--format=%gs"}); }
};

} // namespace

TEST(LocalChangesCheckout, PopsTheStashItMadeWhereverItMoved)
{
    OverlappingChange f;
    // Read before the checkout stashes anything, while index 0 is still the older stash. During
    // the step the order becomes landed, ours, older; popping ours at index 1 leaves the two
    // entries checked below.
    const std::string older = f.repo.revParse("stash@{0}");
    // Another stash lands on top while the checkout runs: the pop must still take ours.
    const auto procedure = f.checkout([&](const LocalChangesCheckout::Monitor&) {
        f.repo.git({"stash", "store", "-m", "landed meanwhile", older});
    });
    const auto monitor = newMonitor();
    const auto result = procedure.checkout(LocalChangesMode::stashIfNeeded, false, monitor);
    ASSERT_TRUE(result.ok()) << describe(result);
    EXPECT_NE(monitor->output().indexOf(qs("Trying again with stash and reapply…\n\n")), -1);
    EXPECT_EQ(f.repo.lines({"symbolic-ref", "--short", "HEAD"}), std::vector<std::string>{"B"});
    EXPECT_EQ(fileContents(f.repo.file("f.txt")), "local\n2\n3\n4\n5\nB\n");
    const auto stashes = f.stashList();
    ASSERT_EQ(stashes.size(), 2u);
    EXPECT_EQ(stashes[0], "landed meanwhile");
    EXPECT_EQ(stashes[1], "On main: older stash");
}

TEST(LocalChangesCheckout, CancelAfterTheStashNamesItAndStaysCanceled)
{
    OverlappingChange f;
    const auto procedure = f.checkout([](const LocalChangesCheckout::Monitor& monitor) { monitor->cancel(); });
    const auto monitor = newMonitor();
    const auto result = procedure.checkout(LocalChangesMode::stashAndReapply, false, monitor);
    ASSERT_FALSE(result.ok());
    // A stash is left over, so the error is generic and its text gives the stash's hash, while the
    // monitor still reads canceled.
    EXPECT_EQ(result.error().kind, ResultError::Kind::generic);
    const std::string ours = f.repo.revParse("stash@{0}");
    EXPECT_NE(result.error().text.toStdString().find(ours), std::string::npos) << describe(result);
    EXPECT_EQ(monitor->state(), krel::JobMonitorState::canceled);
    const auto stashes = f.stashList();
    ASSERT_EQ(stashes.size(), 2u);
    // rfind from position 0 is a prefix test; the rest of the message is left open.
    EXPECT_EQ(stashes[0].rfind("On main: Autostash. Switch from 'main' to 'B' ", 0), 0u) << stashes[0];

    // A cancel that came before anything ran stays a plain cancel, and stays.
    const auto early = newMonitor();
    early->cancel();
    const auto untouched = f.checkout().checkout(LocalChangesMode::stashIfNeeded, false, early);
    ASSERT_FALSE(untouched.ok());
    EXPECT_EQ(untouched.error().kind, ResultError::Kind::canceled);
    EXPECT_EQ(early->state(), krel::JobMonitorState::canceled);
}

TEST(LocalChangesCheckout, SourceNameOfBranchDetachedHeadAndNoHead)
{
    const QString main = qs("main");
    const auto sha = Sha::fromString(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    EXPECT_EQ(LocalChangesCheckout::sourceNameOf(&main, sha), main);
    // Without a branch name the first seven digits of the hash stand in.
    EXPECT_EQ(LocalChangesCheckout::sourceNameOf(nullptr, sha), qs("0123456"));
    EXPECT_EQ(LocalChangesCheckout::sourceNameOf(nullptr, std::nullopt), QString());
}
