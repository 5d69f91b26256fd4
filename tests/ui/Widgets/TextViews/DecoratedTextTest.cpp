/*
 * Checks how search matches, subject prefixes and a marker for further lines become format ranges
 * over a text, and how these survive shortening. The first two tests cover the pure range finders,
 * which work on strings alone. The later ones build decorated texts from a palette and compare
 * their formats with the shared attributes for that palette. A text to which nothing applies stays
 * plain.
 */
#include "Widgets/TextViews/DecoratedText.h"
#include "ui/Palettes.h"
#include "ui/UiApplication.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using Ranges = QList<DecoratedText::Range>;

TEST(DecoratedText, SearchMatchRanges)
{
    struct Case {
        const char* text;
        std::optional<QString> search;
        Ranges expected;
    };
    // Ranges are start and length, and matching ignores case. Matches do not overlap: "aa" in
    // "aAa" is found at 0, the search goes on at 2, and the single letter left there is too short.
    const Case cases[] = {
        { "aAa", QStringLiteral("a"), { { 0, 1 }, { 1, 1 }, { 2, 1 } } }, { "aAa", QStringLiteral("aa"), { { 0, 2 } } },
        { "Fix the FIX in fix.c", QStringLiteral("fix"), { { 0, 3 }, { 8, 3 }, { 15, 3 } } },
        { "anything", QString(), {} }, { "anything", std::nullopt, {} }, { "anything", QStringLiteral("xyz"), {} },
        { "Straße", QStringLiteral("STRASSE"), {} }, // no locale: no multi-character folding
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecoratedText::searchMatchRanges(QString::fromUtf8(c.text), c.search), c.expected) << c.text;
}

TEST(DecoratedText, SubjectPrefixRanges)
{
    struct Case {
        const char* subject;
        Ranges expected;
    };
    // The prefix is either a closed bracket at the start, brackets included, or the text before a
    // colon in the first word, without the colon. The first word must be ended by a blank and the
    // colon must not be its first character: "fix:text and more" gives 3, while "fix:no-blank" has
    // no blank and gives nothing. In "[wip:draft without close" the bracket never closes, so the
    // colon rule applies and gives "[wip", 4 characters.
    const Case cases[] = {
        { "[WIP] fix: typo", { { 0, 5 } } },
        { "[PROJ-12] Add the parser", { { 0, 9 } } },
        { "fix(ui): align the buttons", { { 0, 7 } } },
        { "fix:text and more", { { 0, 3 } } },
        { "Update the readme", {} },
        { ":colon first word", {} },
        { "fix:no-blank", {} },
        { " fix: leading blank", {} },
        { "[wip:draft without close", { { 0, 4 } } },
        { "[no close bracket", {} },
        { "word then: colon", {} },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecoratedText::subjectPrefixRanges(QString::fromUtf8(c.subject)), c.expected) << c.subject;
}

TEST(DecoratedText, PlainUnlessSomethingApplies)
{
    uiApplication();
    const QPalette palette = lightPalette();
    const auto& set = DecoratedText::attributes(palette);

    EXPECT_TRUE(DecoratedText::highlighted(QStringLiteral("Alice"), QStringLiteral("bob"), palette).isPlain());
    EXPECT_TRUE(DecoratedText::highlighted(QStringLiteral("Alice"), QString(), palette).isPlain());
    const DecoratedText author
        = DecoratedText::highlighted(QStringLiteral("Alice Lice"), QStringLiteral("lic"), palette);
    // "lic" is found in "Alice" at 1 and in "Lice" at 6, which is the start checked next.
    ASSERT_EQ(author.formats().size(), 2);
    EXPECT_EQ(author.formats()[1].start, 6);
    EXPECT_EQ(author.formats()[1].format.background(), set.searchMatch.background());

    const DecoratedText plain
        = DecoratedText::commitSubject(QStringLiteral("Update the readme"), std::nullopt, false, palette);
    EXPECT_TRUE(plain.isPlain());
    EXPECT_EQ(plain.text(), QStringLiteral("Update the readme"));

    // More lines: attributed, ending with the marker in its own format.
    const DecoratedText more
        = DecoratedText::commitSubject(QStringLiteral("Update the readme"), std::nullopt, true, palette);
    ASSERT_FALSE(more.isPlain());
    EXPECT_EQ(more.text(), QStringLiteral("Update the readme \u21A9"));
    ASSERT_EQ(more.formats().size(), 1);
    // The subject has 17 characters. The marker's range begins right there and is 2 long, so it
    // covers the blank before the arrow too.
    EXPECT_EQ(more.formats()[0].start, 17);
    EXPECT_EQ(more.formats()[0].length, 2);
    EXPECT_EQ(more.formats()[0].format, set.moreLinesMarker);
}

TEST(DecoratedText, PrefixAndMatchCombine)
{
    uiApplication();
    const QPalette palette = darkPalette();
    const auto& set = DecoratedText::attributes(palette);
    // "fix" is both the prefix and a match; "ix" again later is only a match.
    const DecoratedText subject
        = DecoratedText::commitSubject(QStringLiteral("fix: mix"), QStringLiteral("ix"), false, palette);
    const auto& f = subject.formats();
    // The prefix covers 0 to 3 and the matches begin at 1 and 6. The first match cuts the prefix
    // in two: "f" has the prefix format alone, "ix" has both formats merged, and the "ix" of "mix"
    // has the match format alone. The ranges therefore do not overlap.
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(std::pair(f[0].start, f[0].length), std::pair(0, 1));
    EXPECT_EQ(f[0].format.font().weight(), set.subjectPrefix.font().weight());
    EXPECT_FALSE(f[0].format.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(std::pair(f[1].start, f[1].length), std::pair(1, 2));
    EXPECT_EQ(f[1].format.font().weight(), set.subjectPrefix.font().weight());
    EXPECT_EQ(f[1].format.background(), set.searchMatch.background());
    EXPECT_EQ(std::pair(f[2].start, f[2].length), std::pair(6, 2));
    EXPECT_FALSE(f[2].format.hasProperty(QTextFormat::FontWeight));

    // Highlighting a decorated text in place keeps what it had.
    DecoratedText marked = DecoratedText::commitSubject(QStringLiteral("fix: mix"), std::nullopt, true, palette);
    marked.highlightMatches(QStringLiteral("IX"), palette);
    // Marking afterwards must give the same ranges as passing the search at creation. The extra
    // one is the marker, which follows the 8 characters of "fix: mix".
    const QList<QTextLayout::FormatRange> expected
        = subject.formats() + QList<QTextLayout::FormatRange> { { 8, 2, set.moreLinesMarker } };
    EXPECT_EQ(marked.formats(), expected);
    marked.highlightMatches(QString(), palette);
    // An empty search adds nothing and does not take earlier highlights away, so the three ranges
    // and the marker remain.
    EXPECT_EQ(marked.formats().size(), 4);
}

TEST(DecoratedText, ElidedAtTheTailKeepingFormats)
{
    uiApplication();
    const QPalette palette = lightPalette();
    QFont font;
    font.setPixelSize(12);
    const DecoratedText long_
        = DecoratedText::commitSubject(QStringLiteral("[PROJ-12] Rework the whole configuration loader and its tests"),
            QStringLiteral("loader"), true, palette);
    EXPECT_EQ(long_.elided(10000, font).text(), long_.text());

    // This width ends well before "loader", so the match and the marker are certain to fall behind
    // the cut.
    const qreal width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("[PROJ-12] Rework the"));
    const DecoratedText cut = long_.elided(width, font);
    ASSERT_TRUE(cut.text().endsWith(QStringLiteral("\u2026")));
    // Without its final ellipsis the shortened text must be an unchanged beginning of the full
    // one.
    EXPECT_TRUE(long_.text().startsWith(cut.text().chopped(1)));
    // The prefix survives, the match and the marker beyond the cut are gone.
    ASSERT_EQ(cut.formats().size(), 1);
    EXPECT_EQ(cut.formats()[0].start, 0);
    EXPECT_EQ(cut.formats()[0].length, 9);

    // Measured with the formats applied, because the prefix sets its own font weight and may be
    // wider than the same text in the plain font. The half pixel below allows for rounding.
    QTextLayout layout(cut.text(), font);
    layout.setFormats(cut.formats());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    EXPECT_LE(line.naturalTextWidth(), width + 0.5);

    // Even with no room at all the ellipsis stays, and it carries no format.
    EXPECT_EQ(long_.elided(0, font).text(), QStringLiteral("\u2026"));
    EXPECT_TRUE(long_.elided(0, font).isPlain());
}
