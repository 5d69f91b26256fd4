/*
 * Checks how partialDiff cuts a diff down to chosen lines, and how a rendered diff maps text
 * positions back to such lines. Both sides speak in indices into Diff::lines, so a selection made
 * in the rendered text can serve as the choice for staging, unstaging or discarding. Most tests
 * share one small replacement hunk and compare the resulting line groups.
 */
#include "Git/Diff/VisualDiffRenderer.h"
#include "Git/Patch/PartialDiff.h"

#include <gtest/gtest.h>

using namespace krel;

namespace {

// One hunk: context "a", deleted "b" "c" "d", added "B", context "e".
Diff replacementDiff()
{
    Diff diff;
    diff.oldFilepath = diff.newFilepath = QStringLiteral("f");
    diff.lines = {"a\n", "b\n", "c\n", "d\n", "B\n", "e\n"};
    diff.chunks = {Chunk{10, 5, 20, 3, QStringLiteral("section"), {SubChunk{{0, 1}, {1, 4}, {4, 5}, {5, 6}, {}}}}};
    return diff;
}

// Lists four groups per sub-chunk, in the order context, deleted, added, context. Empty groups are
// kept, so a group's position tells its role.
std::vector<QStringList> blocks(const Diff& diff)
{
    std::vector<QStringList> result;
    for (const Chunk& chunk : diff.chunks)
        for (const SubChunk& sub : chunk.subChunks)
            for (const LineRange& range : {sub.preContext, sub.deleted, sub.added, sub.postContext})
                result.push_back(diff.lines.mid(range.start, range.size()));
    return result;
}

} // namespace

TEST(PartialDiff, ChosenLinesBecomeASmallerHunk)
{
    const Diff diff = replacementDiff();
    // Index 2 is "c". The unchosen "b" and "d" are still in the old file and become context, while
    // the unchosen "B" is left out: 5 old lines against 4 new ones.
    const std::vector<qint64> second{2};
    const DiffPtr staged = partialDiff(diff, PartialDiffMode::stage, second);
    ASSERT_TRUE(staged);
    EXPECT_EQ(blocks(*staged), (std::vector<QStringList>{{"a\n", "b\n"}, {"c\n"}, {}, {"d\n", "e\n"}}));
    const Chunk& chunk = staged->chunks.front();
    EXPECT_EQ(chunk.fromStart, 10);
    EXPECT_EQ(chunk.fromLength, chunk.toLength + 1);
    EXPECT_EQ(chunk.contextString, QStringLiteral("section"));

    // Discarding turns the chosen deleted line into an added one, the added line into a deleted one.
    const std::vector<qint64> both{2, 4};
    const DiffPtr discarded = partialDiff(diff, PartialDiffMode::discard, both);
    ASSERT_TRUE(discarded);
    EXPECT_EQ(blocks(*discarded), (std::vector<QStringList>{{"a\n"}, {"B\n"}, {"c\n"}, {"e\n"}}));
    EXPECT_EQ(discarded->chunks.front().fromStart, 20);

    // Unstaging an added line drops the deleted ones it does not restore.
    const std::vector<qint64> added{4};
    const DiffPtr unstaged = partialDiff(diff, PartialDiffMode::unstage, added);
    ASSERT_TRUE(unstaged);
    EXPECT_EQ(blocks(*unstaged), (std::vector<QStringList>{{"a\n"}, {}, {"B\n"}, {"e\n"}}));
    EXPECT_EQ(unstaged->chunks.front().toStart, 20);
}

TEST(PartialDiff, NothingWithoutAChosenChange)
{
    // Indices 0 and 5 are context, 99 is past the end and -1 before the start, so none of them
    // names a change.
    const Diff diff = replacementDiff();
    for (const auto mode : {PartialDiffMode::stage, PartialDiffMode::unstage, PartialDiffMode::discard}) {
        EXPECT_FALSE(partialDiff(diff, mode, std::vector<qint64>{}));
        EXPECT_FALSE(partialDiff(diff, mode, std::vector<qint64>{0, 5, 99, -1}));
    }
}

TEST(PartialDiff, UnstagingPartOfANewFileKeepsItsPath)
{
    Diff diff;
    diff.newFilepath = QStringLiteral("new.txt");
    diff.newFileMode = FileMode{100755};
    diff.lines = {"1\n", "2\n"};
    diff.chunks = {Chunk{0, 0, 1, 2, std::nullopt, {SubChunk{{0, 0}, {0, 0}, {0, 2}, {2, 2}, {}}}}};
    // Only "2" is taken out and "1" stays, so the file goes on existing and the patch needs an old
    // path, which the source diff lacks.
    const DiffPtr unstaged = partialDiff(diff, PartialDiffMode::unstage, std::vector<qint64>{1});
    ASSERT_TRUE(unstaged);
    EXPECT_EQ(unstaged->oldFilepath, unstaged->newFilepath);
    EXPECT_EQ(unstaged->newFileMode, diff.newFileMode);
}

// A selection in the rendered text names the diff lines of the rows it touches; alignment and
// no-newline rows never count.
TEST(VisualDiffLineIndexes, SelectionAndHoveredGroup)
{
    const auto diff = std::make_shared<Diff>(replacementDiff());
    const auto [oldSide, newSide] = VisualDiffRenderer::sideBySide(diff, false, VisualDiff::Location::unstaged);
    const qsizetype cStart = oldSide.text.indexOf("c\n");
    // The range starts at the newline of "c" and reaches into "d"; touching part of a row is
    // enough to count its line.
    EXPECT_EQ(oldSide.visualDiff.lineIndexes({cStart + 1, cStart + 3}), (std::vector<qint64>{2, 3}));
    EXPECT_TRUE(oldSide.visualDiff.lineIndexes({cStart, cStart}).empty());
    // The new side's alignment rows after "B" hold no diff line.
    const qsizetype bStart = newSide.text.indexOf("B\n");
    EXPECT_EQ(newSide.visualDiff.lineIndexes({bStart, bStart + 4}), (std::vector<qint64>{4}));

    const VisualChunk& chunk = oldSide.visualDiff.visualChunks.front();
    EXPECT_EQ(oldSide.visualDiff.lineIndexes(0, chunk, newSide.visualDiff), (std::vector<qint64>{0, 1, 2, 3, 5, 4}));
    EXPECT_TRUE(oldSide.visualDiff.lineIndexes(1, chunk, newSide.visualDiff).empty());
}
