/*
 * Checks that StagePatchCommand can stage one selected line through a bare DocumentSheetHost. The
 * path runs from git's diff text through the parser and partialDiff to the command, and the result
 * is read back from the index. The refused attempt comes first, so that an empty index still
 * proves something.
 */
#include "ui/Commands/DocumentSheetHost.h"

#include "Commands/Patch/StagePatchCommand.h"
#include "Git/Patch/PartialDiff.h"
#include "Git/Patch/Patch.h"
#include "Git/Patch/PatchParser.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// The path must have unstaged changes, as the first parsed diff is returned; a parse failure gives
// null.
DiffPtr uncommittedDiffOf(TestRepo& repo, const std::string& path)
{
    const auto text = repo.git({"diff", "--no-color", path});
    const auto patch = PatchParser().parse(QString::fromStdString(text), QStringLiteral("a/"), QStringLiteral("b/"));
    return patch.ok() ? patch.value()->diffs.front() : nullptr;
}

// Staging selected lines needs a repository's document, not a window; a diff that no longer
// holds stages nothing and says so.
TEST(PatchWithoutWindowTest, SelectedLinesAreStagedOnlyWhileTheirDiffIsShown)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\ntwo\n", "first");
    repo.write("a.txt", "one\nadded\ntwo\n");
    DocumentSheetHost host(QString::fromStdString(repo.path()));
    const DiffPtr diff = uncommittedDiffOf(repo, "a.txt");
    ASSERT_TRUE(diff);
    const DiffPtr partial = partialDiff(*diff, PartialDiffMode::stage,
                                        std::vector<qint64>{diff->chunks.front().subChunks.front().added.start});
    ASSERT_TRUE(partial);
    const auto staged = [&] { return repo.lines({"diff", "--cached", "--numstat"}); };

    // The callback answers that the diff no longer holds, which must produce one error and leave
    // the index alone.
    StagePatchCommand::execute(host, *partial, false, [] { return GitResult<bool>(false); });
    ASSERT_TRUE(waitFor([&] { return host.errors.size() == 1; }));
    EXPECT_TRUE(staged().empty());

    StagePatchCommand::execute(host, *partial, false);
    ASSERT_TRUE(waitFor([&] { return !staged().empty(); }));
    EXPECT_EQ(staged(), std::vector<std::string>{"1\t0\ta.txt"});
    // Still the one error from the refused attempt, so the second run added none.
    EXPECT_EQ(host.errors.size(), 1u);
}

} // namespace
} // namespace krel::test
