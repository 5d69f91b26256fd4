/*
 * Checks how VisualPatch turns a small hand-built diff into text and format ranges, unified and
 * side by side, under a light and a dark palette. The test finds characters by searching the patch
 * text, resolves their format through formatAt and compares it with the theme's colour for the
 * same palette. The application object has to exist before the fonts are queried.
 */
#include "Appearance/Theme.h"
#include "Diff/VisualPatch.h"
#include "ui/UiApplication.h"
#include "ui/Palettes.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

using namespace krel;

namespace {

using krel::test::darkPalette;
using krel::test::lightPalette;

DiffPtr formattedDiff()
{
    auto diff = std::make_shared<Diff>();
    diff->oldFilepath = diff->newFilepath = QStringLiteral("f");
    diff->oldFileMode = FileMode{100644};
    diff->newFileMode = FileMode{100755};
    diff->lines = {"same\n", "value = 1;\n", "value = 22;\n"};
    diff->chunks = {Chunk{1, 2, 1, 2, std::nullopt, {SubChunk{{0, 1}, {1, 2}, {2, 3}, {3, 3}, {}}}}};
    return diff;
}

// The format the text has at one position: the base where no range covers it.
QTextCharFormat formatAt(const VisualPatch& patch, qsizetype position)
{
    // The first range that covers the position wins, and its end is exclusive.
    for (const auto& range : patch.formats)
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    return patch.baseFormat;
}

} // namespace

// Rows take the theme's line colours, changed characters its range colours, service lines its
// service colour, and every format keeps the base font.
TEST(VisualPatch, ThemeFormatsOverTheBase)
{
    krel::test::uiApplication();
    const Theme& theme = Theme::shared();
    for (const QPalette& palette : {krel::test::lightPalette(), krel::test::darkPalette()}) {
        QTextCharFormat base;
        base.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        base.setForeground(theme.codeTextColor.color(palette));
        const VisualPatch patch = VisualPatch::makeUnified(formattedDiff(), base, false, VisualDiff::Location::revision, palette);
        const QString& text = patch.text;
        auto background = [&](qsizetype at) { return formatAt(patch, at).background().color(); };

        EXPECT_EQ(formatAt(patch, 0).foreground().color(), theme.diffServiceColor.color(palette));
        EXPECT_EQ(formatAt(patch, text.indexOf("@@")).foreground().color(), theme.diffServiceColor.color(palette));
        EXPECT_EQ(formatAt(patch, text.indexOf("same")), base);
        const qsizetype removed = text.indexOf("value = 1;");
        const qsizetype added = text.indexOf("value = 22;");
        EXPECT_EQ(background(removed), theme.diffDeletedColor.color(palette));
        // "value = " has eight characters, so offset 8 is the first changed digit on both rows. On
        // the added row "22" fills offsets 8 and 9, and the semicolon at 10 is back to the plain
        // row colour.
        EXPECT_EQ(background(removed + 8), theme.diffRemovedHighlightColor.color(palette));
        EXPECT_EQ(background(added + 8), theme.diffAddedHighlightColor.color(palette));
        EXPECT_EQ(background(added + 10), theme.diffAddedColor.color(palette));
        for (const auto& range : patch.formats)
            EXPECT_EQ(range.format.font(), base.font());

        const auto [oldSide, newSide] = VisualPatch::makeSideBySide(formattedDiff(), base, false,
                                                                   VisualDiff::Location::revision, palette);
        // Equal row counts keep both sides aligned, so a row index means the same place in each.
        EXPECT_EQ(oldSide.text.count(u'\n'), newSide.text.count(u'\n'));
        EXPECT_FALSE(oldSide.text.contains("22"));
        EXPECT_EQ(formatAt(newSide, newSide.text.indexOf("22")).background().color(),
                  theme.diffAddedHighlightColor.color(palette));
    }
}
