/*
 * Builds one small merge conflict and checks how its three panes show it and how edits made
 * through a pane reach it. The parser turns combined diff text into a model of chunks, and each
 * view lays that shared model out as text for one side, with character offsets as positions.
 * Selecting lines or editing through a view changes the model, and views built afterwards show the
 * outcome. The tests therefore build new views after a change instead of reading the text of an
 * older one.
 */
#include "Git/Conflicts/MergeConflictParser.h"
#include "Git/Conflicts/MergeConflictView.h"

#include <gtest/gtest.h>

#include <functional>

using namespace krel;

using Part = MergeConflictPart;
using Format = MergeConflictView::RowFormat;

namespace {

// a / conflict of two local lines against one remote line / z
std::shared_ptr<MergeConflict> smallConflict(bool noNewLine = false)
{
    // The two columns before each text stand for local and remote: " +L1" is new only against the
    // remote, so it is a local line. Counting gives the header's 4 local lines (a, L1, L2, z), 3
    // remote ones (a, R1, z) and 8 in the file with its markers.
    return MergeConflictParser().parse(QStringLiteral("f"),
                                       QStringLiteral("@@@ -1,4 -1,3 +1,8 @@@\n"
                                                      "  a\n++<<<<<<< HEAD\n +L1\n +L2\n++=======\n+ R1\n"
                                                      "++>>>>>>> side\n  z\n"),
                                       noNewLine);
}

MergeConflict::ConflictChunk& conflictOf(const MergeConflict& model)
{
    // Index 1 holds because the text opens with the context line a, which takes chunk 0.
    return *dynamic_cast<MergeConflict::ConflictChunk*>(model.chunks[1].get());
}

QString mergedText(const std::shared_ptr<MergeConflict>& model)
{
    // Passing false leaves out placeholder and alignment rows, so an untouched conflict adds
    // nothing to this text.
    return MergeConflictView(model, Part::merged, false).text();
}

} // namespace

TEST(MergeConflictView, PanesAreAlignedChunkByChunk)
{
    const auto model = smallConflict();
    const MergeConflictView local(model, Part::local, true);
    const MergeConflictView remote(model, Part::remote, true);
    const MergeConflictView merged(model, Part::merged, true);
    EXPECT_EQ(local.text(), "a\nL1\nL2\nz\n");
    EXPECT_EQ(remote.text(), "a\nR1\n\nz\n");
    // Neither side is chosen yet, so the placeholder takes one row and an alignment row fills up
    // to the two rows of the taller local side.
    EXPECT_EQ(merged.text(), "a\n--- Merge Conflict ---\n\nz\n");
    for (qsizetype i = 0; i < model->chunks.size(); ++i) {
        EXPECT_EQ(local.chunks()[i].firstRow, merged.chunks()[i].firstRow);
        EXPECT_EQ(remote.chunks()[i].rowEnd, merged.chunks()[i].rowEnd);
    }
    EXPECT_EQ(remote.chunks()[1].lines[0].format, Format::mergeRemoteLine);
    EXPECT_EQ(remote.chunks()[1].alignmentLines[0].format, Format::diffAlignmentLine);
    EXPECT_EQ(merged.chunks()[1].alignmentLines[1].format, Format::mergeUnmergedLine);
    EXPECT_EQ(MergeConflictView::formatName(Format::mergeUnmergedLine), "mergeUnmergedLine");
    // Placeholder and alignment rows are no lines; x...x answers the row holding x.
    EXPECT_EQ(merged.line(3), nullptr);
    // An empty range at offset 2, the L of L1, still finds that row. Line numbers start at 0, so
    // L1 has 1.
    EXPECT_EQ(local.lines(2, 2).size(), 1);
    EXPECT_EQ(local.lines(2, 2).first()->lineNumber, 1);
    EXPECT_TRUE(merged.hasAlignmentLine(2, 2));
    EXPECT_EQ(mergedText(model), "a\nz\n");
}

TEST(MergeConflictView, ChoosingSidesAndMissingFinalNewline)
{
    const auto model = smallConflict(true);
    const MergeConflictView local(model, Part::local, true);
    // Views write through to the model they share: choices made here and in the temporary remote
    // view both show up in the merged text.
    local.chunks()[1].selectAllLines();
    MergeConflictView(model, Part::remote, true).chunks()[1].selectAllLines();
    EXPECT_EQ(mergedText(model), "a\nL1\nL2\nR1\nz");
    // The conflict's three result lines make its side panes three rows tall.
    EXPECT_EQ(MergeConflictView(model, Part::local, true).text(), "a\nL1\nL2\n\nz");
    // Takes back only the local lines. R1 stays chosen, which is enough for the conflict to count
    // as resolved.
    local.chunks()[1].deselectAllLines();
    EXPECT_EQ(mergedText(model), "a\nR1\nz");
    EXPECT_TRUE(model->isResolved());
}

TEST(MergeConflictView, EditsOfTheMergedPane)
{
    using Edit = std::function<void(MergeConflictView&)>;
    // Offsets count characters and the end is exclusive: L1 is at 2 and 3, its line feed at 4, z
    // at 8. So remove(3, 9) takes "1\nL2\nz" and leaves "a\nL\n".
    struct Case {
        const char* name;
        std::vector<Edit> edits; // the views are built again between edits
        QString expected;
    };
    // The inner lambda captures by copy because it runs after the parameters of this one are gone.
    const auto remove = [](qsizetype from, qsizetype to) { return [=](MergeConflictView& v) { v.removeRange(from, to); }; };
    const auto type = [](qsizetype at, QString text) { return [=](MergeConflictView& v) { v.insert(at, text); }; };
    // The merged text starts as "a\nL1\nL2\nz\n".
    const std::vector<Case> cases{
        {"delete a line feed", {remove(1, 2)}, "aL1\nL2\nz\n"},
        {"delete the last line feed", {remove(9, 10)}, "a\nL1\nL2\nz"},
        {"delete across three rows", {remove(3, 9)}, "a\nL\n"},
        {"delete whole rows", {remove(2, 8)}, "a\nz\n"},
        {"type two line feeds", {type(3, "x\ny\nw")}, "a\nLx\ny\nw1\nL2\nz\n"},
        {"replace across rows", {remove(3, 6), type(3, "Q")}, "a\nLQ2\nz\n"},
        {"type at the end", {type(10, "end")}, "a\nL1\nL2\nz\nend"},
        {"type at the end twice", {type(10, "e"), type(11, "\nf")}, "a\nL1\nL2\nz\ne\nf"},
        {"paste a line separator", {type(3, QStringLiteral("p\u2028q"))}, QStringLiteral("a\nLp\u2028q1\nL2\nz\n")},
        {"type into the placeholder-free start", {type(0, "s")}, "sa\nL1\nL2\nz\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = smallConflict();
        // Choosing both local lines first gives the merged pane real text to edit in place of the
        // placeholder.
        for (const auto& line : conflictOf(*model).localLines())
            line->select();
        for (const Edit& edit : c.edits) {
            // Offsets of a second edit refer to the text the first one left: after remove(3, 6)
            // that is "a\nL2\nz\n", and Q goes in at 3.
            MergeConflictView merged(model, Part::merged, true);
            edit(merged);
        }
        EXPECT_EQ(mergedText(model), c.expected);
        // Every chunk stays equally tall in the three panes.
        const MergeConflictView local(model, Part::local, true), merged(model, Part::merged, true);
        for (qsizetype i = 0; i < model->chunks.size(); ++i)
            EXPECT_EQ(local.chunks()[i].rowEnd, merged.chunks()[i].rowEnd);
    }
}

TEST(MergeConflictView, BreaksOtherThanLineFeedsStartLinesOfTheirOwn)
{
    const auto model = smallConflict();
    for (const auto& line : conflictOf(*model).localLines())
        line->select();
    MergeConflictView(model, Part::merged, true).insert(3, QStringLiteral("p\u2029q"));
    // U+2029 ends a line: "Lp" with the separator, "q1" and "L2" make three.
    EXPECT_EQ(conflictOf(*model).resultLines.size(), 3);
    // CR LF is one break: typing into such a line does not split it.
    const auto crlf = MergeConflictParser().parse(QStringLiteral("f"), QStringLiteral("@@@ -1 -1 +1 @@@\n  ab\r\n"), false);
    MergeConflictView(crlf, Part::merged, true).insert(1, QStringLiteral("x"));
    EXPECT_EQ(crlf->chunks[0]->resultLines.size(), 1);
    EXPECT_EQ(mergedText(crlf), "axb\r\n");
}

TEST(MergeConflictModel, LinesInAndOutOfTheResult)
{
    const auto model = smallConflict();
    auto& conflict = conflictOf(*model);
    const auto& l1 = conflict.localLines()[0];
    l1->select();
    // Selecting a chosen line again must not add it to the result twice.
    l1->select();
    EXPECT_EQ(conflict.resultLines.size(), 1);
    l1->customString = QStringLiteral("edited\n");
    conflict.deselectAllLines();
    EXPECT_FALSE(l1->customString);
    EXPECT_FALSE(l1->isSelected);

    // Removing all of a context line takes it out of the result, not out of its lines.
    auto& context = *dynamic_cast<MergeConflict::ContextChunk*>(model->chunks[0].get());
    // The range covers both characters of "a\n". The row count stays at 1 so that the chunk still
    // lines up with the side panes.
    context.lines()[0]->removeSubrange(0, 2);
    EXPECT_TRUE(context.resultLines.isEmpty());
    EXPECT_EQ(context.lines().size(), 1);
    EXPECT_EQ(context.rowCount(), 1);
    // A range past the text changes nothing.
    auto& z = *model->chunks[2]->resultLines[0];
    // "z\n" has two characters; cutting the range down to fit would have left "z".
    z.removeSubrange(1, 5);
    EXPECT_EQ(z.text(), "z\n");
}
