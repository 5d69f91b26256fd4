/*
 * Stages, unstages and discards parts of a file's changes by applying patches to the index or the
 * work tree. A file with two separate edits is diffed and parsed, one added line is picked from
 * it, and the exported patch is fed to the operations. The index listing before and after shows
 * whether a round trip leaves a trace.
 */
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Patch/PatchParser.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/LineSelection.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

QString numbered(int count, const char* word)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("%1 %2\n").arg(QLatin1String(word)).arg(i);
    return text;
}

// A file with changes in two places, committed before and changed in the working tree.
TestRepo changedFileRepo()
{
    TestRepo repo;
    repo.commit("first", {{"file.txt", numbered(30, "line").toStdString()}});
    QString changed = numbered(30, "line");
    changed.replace(QStringLiteral("line 3\n"), QStringLiteral("edited 3\nadded 3a\n"));
    changed.replace(QStringLiteral("line 25\n"), QStringLiteral("edited 25\n"));
    repo.write("file.txt", changed.toStdString());
    return repo;
}

// The parser is told the same prefixes that git is asked to write, so the paths come out without
// them whatever the user's diff settings are.
DiffPtr workingTreeDiff(TestRepo& repo)
{
    const auto text = repo.git({"diff", "--no-color", "--src-prefix=s/", "--dst-prefix=d/", "file.txt"});
    const auto patch = PatchParser().parse(QString::fromStdString(text), QStringLiteral("s/"), QStringLiteral("d/"));
    EXPECT_TRUE(patch.ok() && patch.value()->diffs.size() == 1);
    return patch.value()->diffs.front();
}

// One line of the first hunk: the last line it adds.
QByteArray oneLinePatch(const Diff& diff)
{
    const auto& sub = diff.chunks.front().subChunks.front();
    return *UnifiedDiffExporter::exportData(LineSelection(diff, {sub.added.end - 1}).diff());
}

// The listing holds mode, object id, stage and path, so equal text means equal staged content,
// whatever the timestamps.
std::string indexEntries(TestRepo& repo) { return repo.git({"ls-files", "--stage"}); }

} // namespace

TEST(PartialPatch, StagingSelectedLinesThenUnstagingTheSamePatchLeavesTheIndexUnchanged)
{
    TestRepo repo = changedFileRepo();
    const auto module = moduleOf(repo);
    const QByteArray patch = oneLinePatch(*workingTreeDiff(repo));
    const std::string before = indexEntries(repo);

    ASSERT_TRUE(git::workingDirectory::stagePatch(*module, patch).ok());
    const std::string staged = repo.git({"diff", "--cached", "-U0", "--no-color"});
    EXPECT_NE(staged.find("@@ -3,0 +4 @@"), std::string::npos);
    EXPECT_NE(staged.find("+added 3a\n"), std::string::npos);
    EXPECT_EQ(staged.find("edited"), std::string::npos);

    const auto unstaged = git::workingDirectory::unstagePatch(*module, patch);
    ASSERT_TRUE(unstaged.ok()) << unstaged.error().description().toStdString();
    EXPECT_EQ(indexEntries(repo), before);
}

TEST(PartialPatch, DiscardingSelectedLinesInTheWorkingTree)
{
    TestRepo repo = changedFileRepo();
    const auto module = moduleOf(repo);
    // The changes reversed: the working tree gets its committed lines back.
    const auto reverse = repo.git({"diff", "-R", "--no-color", "file.txt"});
    const auto result = git::workingDirectory::applyToWorkingTree(*module, QByteArray::fromStdString(reverse));
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}

TEST(PartialPatch, RefusalsNameTheirCause)
{
    TestRepo repo = changedFileRepo();
    const auto module = moduleOf(repo);
    const QByteArray patch = oneLinePatch(*workingTreeDiff(repo));
    ASSERT_TRUE(git::workingDirectory::stagePatch(*module, patch).ok());

    const auto again = git::workingDirectory::stagePatch(*module, patch);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, ResultError::Kind::patchDoesNotApply);
    EXPECT_TRUE(again.error().text.contains(QStringLiteral("patch does not apply")));

    // The patch is staged and could be taken out again, which leaves the lock as the only cause of
    // the refusal.
    IndexLockHolder lock(repo, newMonitor(), false);
    const auto locked = git::workingDirectory::unstagePatch(*module, patch);
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.error().kind, ResultError::Kind::repositoryIsLocked);
}
