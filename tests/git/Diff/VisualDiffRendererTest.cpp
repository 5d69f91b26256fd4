/*
 * Checks that the rendered rows, character ranges and line numbers of a diff agree with each other
 * and with the files on both sides. The largest test sends real git diffs through PatchParser,
 * VisualDiffRenderer and LineNumbersMap and compares rows with the file texts; the unified view
 * then serves as the reference for the side-by-side one. The other tests build a small Diff with
 * diffWith and chunkOf to pin an exact layout. File line numbers start at 1, row and diff line
 * indices at 0.
 */
#include "Git/Diff/LineNumbersMap.h"
#include "Git/Diff/VisualDiffRenderer.h"
#include "Git/Patch/PatchParser.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

using namespace krel;

using krel::test::TestRepo;
using LineType = VisualLine::LineType;

namespace {

QString numberedRows(const char* word, int from, int to)
{
    QString text;
    for (int i = from; i <= to; ++i)
        text += QStringLiteral("%1 %2\n").arg(QLatin1String(word)).arg(i);
    return text;
}

DiffPtr parsedDiff(const std::string& text)
{
    const auto patch = PatchParser().parse(QString::fromStdString(text), "a/", "b/");
    EXPECT_TRUE(patch.ok() && patch.value()->diffs.size() == 1) << text;
    return patch.ok() && !patch.value()->diffs.empty() ? patch.value()->diffs.front() : std::make_shared<Diff>();
}

// Splits a text into rows without line breaks. A final newline leaves an empty last piece, which
// is dropped, so a text gives the same rows with or without it, and an empty text gives none.
QStringList fileRows(const std::string& text)
{
    QStringList rows = QString::fromStdString(text).split(u'\n');
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast();
    return rows;
}

// The text in after is written out even when empty, so such a case is an emptied file and not a
// deleted one. entireFile asks both git and the renderer for the whole file, without hunk headers.
struct RenderCase {
    const char* name;
    std::string before; // empty: the file is new
    std::string after;
    bool executable;
    bool entireFile;
};

// Real diffs of git: every row's text stands at the line number the map gives it, in the file
// git has on that side, on either side of a side-by-side view too, and the sides stay level. A
// deleted row opens the new file where it goes on after the deletion.
TEST(VisualDiffRenderer, GitDiffsRenderLevelSidesAndTrueLineNumbers)
{
    const std::string many = numberedRows("line", 1, 40).toStdString();
    std::string uneven = many;
    uneven.replace(uneven.find("line 3\nline 4\nline 5\n"), 21, "three\n");
    uneven.replace(uneven.find("line 30\n"), 8, "thirty\nthirty-one\nthirty-two\n");
    const RenderCase cases[] = {
        {"mode change", "echo 1\n", "echo 1\necho 2\n", true, false},
        {"new file", "", "a\nb\nc\n", false, false},
        {"new executable", "", "#!/bin/sh\n", true, false},
        {"no newline at end", "a\nb\nc", "a\nB\nc\nd", false, false},
        {"newline comes back", "a\nb", "a\nb\nc\n", false, false},
        {"uneven hunks", many, uneven, false, false},
        {"last lines deleted", many, numberedRows("line", 1, 37).toStdString(), false, false},
        {"every line deleted", "a\nb\n", "", false, false},
        {"entire file", many, uneven, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        // Gives the repository a HEAD that lacks f, so that the new-file cases have a commit to be
        // compared with.
        repo.commit("base", {{"other", "o\n"}});
        if (!c.before.empty())
            repo.commit("before", {{"f", c.before}});
        repo.write("f", c.after);
        if (c.executable)
            std::filesystem::permissions(repo.file("f"), std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::add);
        // git diff leaves out untracked files; staging first lets --cached show a new file, and
        // the mode change too.
        repo.git({"add", "-A"});
        std::vector<std::string> args{"diff", "--cached", "--full-index"};
        if (c.entireFile)
            args.insert(args.end(), {"--inter-hunk-context=100000", "--unified=100000"});
        const DiffPtr diff = parsedDiff(repo.git(args));
        const QStringList oldRows = fileRows(c.before);
        const QStringList newRows = fileRows(c.after);

        const RenderedDiffText unified = VisualDiffRenderer::unified(diff, c.entireFile, VisualDiff::Location::staged);
        EXPECT_EQ(unified.text.count(u'\n'), unified.visualDiff.lineCount);
        LineNumbersMap numbers;
        numbers.update(&unified.visualDiff);
        // One entry per row, headers included, which is why entries can be looked up by
        // row.lineNumber. The check has to stop the test, as the lookups below could otherwise run
        // past the end.
        ASSERT_EQ(qint64(numbers.visualLines().size()), unified.visualDiff.lineCount);
        for (size_t h = 0; h < unified.visualDiff.visualChunks.size(); ++h) {
            const VisualChunk& chunk = unified.visualDiff.visualChunks[h];
            EXPECT_EQ(chunk.headerCharRange.has_value(), !c.entireFile);
            qint64 srcCount = 0, dstCount = 0;
            for (const VisualLine& row : chunk.visualLines) {
                const auto& entry = numbers.visualLines()[size_t(row.lineNumber)];
                const QString rowText = unified.text.mid(row.charRange.start, row.charRange.size());
                // A row with no diff line behind it, such as the no-newline note, is compared with
                // itself and so passes.
                EXPECT_EQ(rowText.chopped(1), row.nodeIndex ? diff->lines[*row.nodeIndex].chopped(1) : rowText.chopped(1));
                if (entry.src) {
                    // The n-th row with an old number has to show fromStart plus n, counted from
                    // 0, so a skipped or repeated number fails at once. The bound is asserted
                    // before the file row is looked up.
                    EXPECT_EQ(*entry.src, chunk.node->fromStart + srcCount++);
                    ASSERT_LE(*entry.src, oldRows.size());
                    EXPECT_EQ(rowText.chopped(1), oldRows[*entry.src - 1]);
                }
                if (entry.dst) {
                    EXPECT_EQ(*entry.dst, chunk.node->toStart + dstCount++);
                    ASSERT_LE(*entry.dst, newRows.size());
                    EXPECT_EQ(rowText.chopped(1), newRows[*entry.dst - 1]);
                }
            }
            // With the counting above, this shows that the numbers cover the hunk's whole range; a
            // number missing at the end would be noticed only here.
            EXPECT_EQ(srcCount, chunk.node->fromLength);
            EXPECT_EQ(dstCount, chunk.node->toLength);
            for (size_t k = 0; k < chunk.visualLines.size(); ++k) {
                const auto& entry = numbers.visualLines()[size_t(chunk.visualLines[k].lineNumber)];
                if (entry.dst) {
                    EXPECT_EQ(entry.newFileLine, entry.dst);
                }
                if (chunk.visualLines[k].type != LineType::deleted)
                    continue;
                std::optional<qint64> goesOn;
                for (size_t after = k + 1; after < chunk.visualLines.size() && !goesOn; ++after)
                    goesOn = numbers.visualLines()[size_t(chunk.visualLines[after].lineNumber)].dst;
                EXPECT_EQ(entry.newFileLine, goesOn ? *goesOn : std::max<qint64>(1, newRows.size()));
            }
        }
        // The numbers of a diff line, whichever rendering shows it.
        std::map<qint64, LineNumbersMap::SourceLineNumbers> byDiffLine;
        // Keyed by diff line and not by row, because padding can give a diff line another row
        // number in the side-by-side view.
        for (const VisualChunk& chunk : unified.visualDiff.visualChunks)
            for (const VisualLine& row : chunk.visualLines)
                if (row.nodeIndex)
                    byDiffLine[*row.nodeIndex] = numbers.visualLines()[size_t(row.lineNumber)];

        const auto [oldSide, newSide] = VisualDiffRenderer::sideBySide(diff, c.entireFile, VisualDiff::Location::staged);
        for (const RenderedDiffText* side : {&oldSide, &newSide}) {
            LineNumbersMap sideNumbers;
            sideNumbers.update(&side->visualDiff);
            for (const VisualChunk& chunk : side->visualDiff.visualChunks)
                for (const VisualLine& row : chunk.visualLines) {
                    if (!row.nodeIndex)
                        continue;
                    const auto& entry = sideNumbers.visualLines()[size_t(row.lineNumber)];
                    const auto& expected = byDiffLine.at(*row.nodeIndex);
                    EXPECT_EQ(std::tuple(entry.src, entry.dst, entry.newFileLine),
                              std::tuple(expected.src, expected.dst, expected.newFileLine))
                        << diff->lines[*row.nodeIndex].toStdString();
                }
        }
        ASSERT_EQ(oldSide.visualDiff.visualChunks.size(), newSide.visualDiff.visualChunks.size());
        for (size_t h = 0; h < oldSide.visualDiff.visualChunks.size(); ++h) {
            const auto& oldChunk = oldSide.visualDiff.visualChunks[h];
            const auto& newChunk = newSide.visualDiff.visualChunks[h];
            ASSERT_EQ(oldChunk.visualSubChunks.size(), newChunk.visualSubChunks.size());
            EXPECT_EQ(oldChunk.node, newChunk.node);
            // Leaves out the no-newline note, which can belong to one side alone. Alignment rows
            // are counted, since they are what keeps the sides level.
            auto level = [](const VisualChunk& chunk) {
                return std::count_if(chunk.visualLines.begin(), chunk.visualLines.end(),
                                     [](const VisualLine& row) { return row.type != LineType::pragma; });
            };
            EXPECT_EQ(level(oldChunk), level(newChunk));
            for (const VisualLine& row : oldChunk.visualLines)
                EXPECT_NE(row.type, LineType::added);
            for (const VisualLine& row : newChunk.visualLines)
                EXPECT_NE(row.type, LineType::deleted);
        }
        EXPECT_EQ(oldSide.text.count(u'\n'), oldSide.visualDiff.lineCount);
        EXPECT_EQ(newSide.text.count(u'\n'), newSide.visualDiff.lineCount);
    }
}

Diff diffWith(QStringList lines, std::vector<Chunk> chunks)
{
    Diff diff;
    diff.oldFilepath = diff.newFilepath = QStringLiteral("f");
    diff.lines = std::move(lines);
    diff.chunks = std::move(chunks);
    return diff;
}

// The header's numbers are passed on as given and are not derived from subs, so a test can set
// them freely.
Chunk chunkOf(qint64 from, qint64 fromLength, qint64 to, qint64 toLength, std::vector<SubChunk> subs)
{
    return Chunk{from, fromLength, to, toLength, std::nullopt, std::move(subs)};
}

TEST(VisualDiffRenderer, ModeHeaderRows)
{
    // The modes are decimal literals with the digits git prints, not octal values. A row appears
    // when the mode changes or a new file is not plain 100644; otherwise the header is empty.
    const struct {
        std::optional<FileMode> from, to;
        QString header;
    } cases[] = {
        {FileMode{100644}, FileMode{100755}, QStringLiteral(" changed file mode 100644 \u2192 100755\n")},
        {std::nullopt, FileMode{100644}, QString()},
        {std::nullopt, FileMode{100755}, QStringLiteral("new file mode 100755\n")},
        {FileMode{100644}, FileMode{100644}, QString()},
    };
    for (const auto& c : cases) {
        auto diff = std::make_shared<Diff>(diffWith({"a\n"}, {chunkOf(1, 1, 1, 1, {{{0, 1}, {1, 1}, {1, 1}, {1, 1}, {}}})}));
        diff->oldFileMode = c.from;
        diff->newFileMode = c.to;
        const auto rendered = VisualDiffRenderer::unified(diff, false, VisualDiff::Location::revision);
        // The mode row stands first in the text and the hunk header directly after it; without a
        // mode row the range is empty.
        EXPECT_EQ(rendered.text.left(rendered.visualDiff.headerCharRange.size()), c.header);
        EXPECT_TRUE(rendered.text.mid(rendered.visualDiff.headerCharRange.end).startsWith("@@ -1,1 +1,1 @@\n"));
    }
}

// Three deleted lines against one added: the new side pads two alignment rows, and blocks of as
// many deleted as added lines mark their changed characters, others none.
TEST(VisualDiffRenderer, AlignmentRowsAndChangedCharacters)
{
    auto diff = std::make_shared<Diff>(diffWith(
        {"keep\n", "one\n", "two\n", "three\n", "uno\n", "same\n", "abXcd\n", "abYYcd\n", "mid\n", "mid\n", "mid\n",
         "mid\n", "p\n", "q\n", "P\n", "Q\n", "R\n"},
        {chunkOf(1, 15, 1, 15,
                 {{{0, 1}, {1, 4}, {4, 5}, {5, 6}, {}},
                  {{6, 6}, {6, 7}, {7, 8}, {8, 12}, {}},
                  {{12, 12}, {12, 14}, {14, 17}, {17, 17}, {}}})}));
    const auto [oldSide, newSide] = VisualDiffRenderer::sideBySide(diff, false, VisualDiff::Location::unstaged);
    const auto& newRows = newSide.visualDiff.visualChunks[0].visualLines;
    std::vector<LineType> newTypes;
    for (const auto& row : newRows)
        newTypes.push_back(row.type);
    // Rows by sub-chunk: keep, uno, two paddings and same; the changed line and four mids; then P,
    // Q and R. The old side has 13 rows as well, as p and q need one padding row.
    EXPECT_EQ(newTypes, (std::vector<LineType>{LineType::context, LineType::added, LineType::alignment, LineType::alignment, LineType::context,
                                           LineType::added, LineType::context, LineType::context, LineType::context, LineType::context,
                                           LineType::added, LineType::added, LineType::added}));
    EXPECT_EQ(oldSide.visualDiff.lineCount, newSide.visualDiff.lineCount);

    auto marked = [](const RenderedDiffText& side, DiffStyle style) {
        QStringList texts;
        for (const auto& span : side.spans)
            if (span.style == style)
                texts.append(side.text.mid(span.range.start, span.range.size()));
        return texts;
    };
    // abXcd and abYYcd share ab and cd, which leaves X and YY. The blocks of three against one and
    // two against three add nothing to either list.
    EXPECT_EQ(marked(oldSide, DiffStyle::removedRange), QStringList{"X"});
    EXPECT_EQ(marked(newSide, DiffStyle::addedRange), QStringList{"YY"});
    const auto unified = VisualDiffRenderer::unified(diff, false, VisualDiff::Location::unstaged);
    EXPECT_EQ(marked(unified, DiffStyle::removedRange), QStringList{"X"});
    EXPECT_EQ(marked(unified, DiffStyle::addedRange), QStringList{"YY"});
    // Spans are sorted and do not overlap.
    for (const auto* side : {&oldSide, &newSide, &unified})
        for (size_t i = 1; i < side->spans.size(); ++i)
            EXPECT_LE(side->spans[i - 1].range.end, side->spans[i].range.start);
}

TEST(VisualDiffRenderer, EntireFileAndNoNewlineRows)
{
    using Flag = SubChunk::NoNewLineAtEndOfFile;
    // The flag says that the added side's last line has no newline, which gives the note after c.
    // The note is row 3, behind a, b and c at 0 to 2.
    auto diff = std::make_shared<Diff>(diffWith({"a\n", "b\n", "c\n"}, {chunkOf(1, 2, 1, 2, {{{0, 1}, {1, 2}, {2, 3}, {3, 3}, {Flag::added}}})}));
    const auto rendered = VisualDiffRenderer::unified(diff, true, VisualDiff::Location::revision);
    EXPECT_EQ(rendered.text, "a\nb\nc\nNo newline at end of file\n");
    const VisualChunk& chunk = rendered.visualDiff.visualChunks[0];
    EXPECT_FALSE(chunk.headerCharRange);
    EXPECT_EQ(chunk.innerCharRange, chunk.charRange);
    EXPECT_EQ(chunk.visualSubChunks[0].pragmaLines, std::vector<qint64>{3});
    EXPECT_EQ(chunk.visualLines[3].type, LineType::pragma);
    EXPECT_FALSE(chunk.visualLines[3].nodeIndex);
}

// Changes three context rows apart stay one group; four apart make two, each keeping two
// context rows either side.
TEST(VisualDiffRenderer, CustomHunksSplitAtFourContextRows)
{
    for (const int gap : {3, 4, 6}) {
        SCOPED_TRACE(gap);
        QStringList lines{"c\n", "c\n", "c\n", "x\n"};
        for (int i = 0; i < gap; ++i)
            lines.append("c\n");
        lines += {"y\n", "c\n", "c\n", "c\n"};
        const qint64 secondChange = 4 + gap;
        auto diff = std::make_shared<Diff>(
            diffWith(lines, {chunkOf(1, qint64(lines.size()) - 1, 1, qint64(lines.size()) - 1,
                                     {{{0, 3}, {3, 4}, {4, 4}, {4, secondChange}, {}},
                                      {{secondChange, secondChange}, {secondChange, secondChange + 1},
                                       {secondChange + 1, secondChange + 1}, {secondChange + 1, secondChange + 4}, {}}})}));
        const auto rendered = VisualDiffRenderer::unified(diff, false, VisualDiff::Location::revision);
        const auto& hunks = rendered.visualDiff.visualChunks[0].customHunks;
        if (gap == 3) {
            // From two rows before x to two rows after y: 3 - 2 = 1 up to 7 + 3 = 10, the end not
            // included. Split in two, the parts would be 1 to 6 and 5 to 10 and share row 5.
            EXPECT_EQ(hunks, (std::vector<IndexRange>{{1, qint64(lines.size()) - 1}}));
        } else {
            // At a gap of 4 the parts are 1 to 6 and 6 to 11, which touch without sharing a row.
            // At 6 the second starts at 8, so rows 6 and 7 belong to neither.
            EXPECT_EQ(hunks, (std::vector<IndexRange>{{1, 6}, {secondChange - 2, secondChange + 3}}));
        }
    }
}

TEST(VisualDiffRenderer, LineNumberDigits)
{
    LineNumbersMap map;
    map.update(nullptr);
    EXPECT_EQ(map.maxDigits(), 0);
    // Two added lines, numbered 1199 and 1200. The old side starts at 998, so the four digits
    // expected below can come only from the new side.
    auto diff = std::make_shared<Diff>(diffWith({"a\n", "b\n"}, {chunkOf(998, 1, 1199, 2, {{{0, 0}, {0, 0}, {0, 2}, {2, 2}, {}}})}));
    const auto rendered = VisualDiffRenderer::unified(diff, false, VisualDiff::Location::revision);
    map.update(&rendered.visualDiff);
    EXPECT_EQ(map.maxDigits(), 4);
    // Entry 0 is the hunk header, which has no number; that puts the second added line at entry 2.
    EXPECT_EQ(map.visualLines()[2].dst, 1200);
    EXPECT_FALSE(map.visualLines()[0].src);
}

} // namespace
