#include "Diff/Text/Code/SyntaxHighlighting.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/Layouts/SplitTextDiffView.h"
#include "support/LogCapture.h"
#include "ui/Diff/DiffTextFixtures.h"

using namespace krel;

using namespace krel::test::difftext;
using TokenKind = BtSyntaxHighlighter::TokenKind;

namespace {

// The core's tokens for the hunks of a shown diff, as the view asks for them.
std::vector<BtSyntaxHighlighter::Token> syntaxCoreTokens(const DiffTextView& view, const QString& path)
{
    std::vector<BtSyntaxHighlighter::Range> ranges;
    for (const VisualChunk& chunk : view.visualPatch()->visualDiff.visualChunks)
        ranges.push_back({chunk.innerCharRange.start, chunk.innerCharRange.size()});
    const auto tokens = BtSyntaxHighlighter::highlightRanges(path, view.text(), ranges);
    EXPECT_TRUE(tokens.ok());
    return tokens.ok() ? tokens.value() : std::vector<BtSyntaxHighlighter::Token>{};
}

qsizetype syntaxColouredCount(const DiffTextView& view)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < view.text().size(); ++i)
        count += view.temporaryForegroundAt(i).has_value();
    return count;
}

const std::string syntaxBefore = "int main(void)\n{\n    return 0;\n}\n";
const std::string syntaxAfter = "int main(void)\n{\n    const char *s = \"é😀\"; // 😀 smile\n    return 42;\n}\n";

} // namespace

// Every colour sits on exactly the UTF-16 range the core returned, emoji (two units each) and all,
// in the theme's colour of the token's kind; the header rows are never coloured.
TEST(SyntaxHighlighting, ColoursLandOnTheCoresUtf16Ranges)
{
    DiffDisplayDefaults defaults;
    const GitFileDiff change = gitFileDiff("src/emoji.c", syntaxBefore, syntaxAfter);
    SplitTextDiffView unified(true);
    unified.update(change.diff, 4, false, VisualDiff::Location::unstaged);
    const DiffTextView& view = *unified.textView();
    const auto tokens = syntaxCoreTokens(view, "src/emoji.c");
    ASSERT_FALSE(tokens.empty());

    std::vector<std::optional<QColor>> expected(size_t(view.text().size()));
    for (const auto& token : tokens)
        for (qsizetype i = token.range.location; i < token.range.location + token.range.length; ++i)
            expected[size_t(i)] = SyntaxHighlighting::color(token.kind, view.palette());
    for (qsizetype i = 0; i < view.text().size(); ++i)
        EXPECT_EQ(view.temporaryForegroundAt(i), expected[size_t(i)]) << "at " << i;

    // The string token ends after the emoji's second unit, not inside it.
    const qsizetype quote = view.text().indexOf(QStringLiteral("\"é😀\""));
    ASSERT_GE(quote, 0);
    const bool stringFound = std::any_of(tokens.begin(), tokens.end(), [&](const auto& token) {
        return token.kind == TokenKind::string && token.range == BtSyntaxHighlighter::Range{quote, 5};
    });
    EXPECT_TRUE(stringFound);
    const qsizetype number = view.text().indexOf(QStringLiteral("42"));
    EXPECT_EQ(view.temporaryForegroundAt(number), SyntaxHighlighting::color(TokenKind::number, view.palette()));
    EXPECT_FALSE(view.temporaryForegroundAt(view.text().indexOf("@@")));
}

// An unknown file type, a minified diff and the user's switch all leave the text uncoloured; the
// switch takes the colours away and brings them back without re-rendering.
TEST(SyntaxHighlighting, NothingWithoutAGrammarOrWhenSwitchedOff)
{
    DiffDisplayDefaults defaults;
    krel::test::LogCapture log(krel::LogLevel::Error);
    SplitTextDiffView unknown(true);
    unknown.update(gitFileDiff("notes.zzqq", syntaxBefore, syntaxAfter).diff, 4, false, VisualDiff::Location::unstaged);
    EXPECT_EQ(syntaxColouredCount(*unknown.textView()), 0);
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join('\n').toStdString();

    const std::string longLine = "int x = " + std::string(10240, '1') + ";\n";
    SplitTextDiffView minified(true);
    minified.update(gitFileDiff("long.c", "int y;\n", longLine).diff, 4, false, VisualDiff::Location::unstaged);
    EXPECT_EQ(syntaxColouredCount(*minified.textView()), 0);

    SplitTextDiffView shown(true);
    shown.update(gitFileDiff("shown.c", syntaxBefore, syntaxAfter).diff, 4, false, VisualDiff::Location::unstaged);
    const qsizetype coloured = syntaxColouredCount(*shown.textView());
    ASSERT_GT(coloured, 0);
    const QString text = shown.textView()->text();

    auto& settings = krel::UserDefaults::standard();
    settings.set(krel::PreferenceKey::disableSyntaxHighlighting, true);
    const int callsBefore = BtSyntaxHighlighter::calls();
    emit DiffDisplayEvents::shared().diffDisableSyntaxHighlightingChanged();
    EXPECT_EQ(syntaxColouredCount(*shown.textView()), 0);
    EXPECT_EQ(BtSyntaxHighlighter::calls(), callsBefore); // switched off costs no call into the core

    settings.set(krel::PreferenceKey::disableSyntaxHighlighting, false);
    emit DiffDisplayEvents::shared().diffDisableSyntaxHighlightingChanged();
    EXPECT_EQ(syntaxColouredCount(*shown.textView()), coloured);
    EXPECT_EQ(shown.textView()->text(), text);
}

// The core reads a NUL-terminated text: a NUL inside the text must not cut off what follows.
TEST(SyntaxHighlighting, TextAfterANulCharacterIsStillColoured)
{
    krel::test::uiApplication();
    const QString text = QStringLiteral("int a;") + QChar(u'\0') + QStringLiteral("\nint b = 7;\n");
    const auto tokens = BtSyntaxHighlighter::highlightRanges("x.c", text, std::nullopt);
    ASSERT_TRUE(tokens.ok());
    const qsizetype seven = text.indexOf(u'7');
    EXPECT_TRUE(std::any_of(tokens.value().begin(), tokens.value().end(), [&](const auto& token) {
        return token.kind == TokenKind::number && token.range == BtSyntaxHighlighter::Range{seven, 1};
    }));

    // An empty list of ranges still asks the core, and colours nothing.
    const int callsBefore = BtSyntaxHighlighter::calls();
    const auto none = BtSyntaxHighlighter::highlightRanges("x.c", text, std::vector<BtSyntaxHighlighter::Range>{});
    EXPECT_EQ(BtSyntaxHighlighter::calls(), callsBefore + 1);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().empty());
}

// A large text shows at once and gets its colours from a worker a moment later.
TEST(SyntaxHighlighting, LargeTextIsColouredAfterItsFirstFrame)
{
    DiffDisplayDefaults defaults;
    std::string before;
    for (int i = 0; i < 12000; ++i)
        before += "int value" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    const std::string after = before + "int last = 99;\n";
    SplitTextDiffView view(true);
    view.update(gitFileDiff("big.c", before, after, {"-U100000"}).diff, 4, false, VisualDiff::Location::unstaged);
    const DiffTextView& text = *view.textView();
    ASSERT_GT(text.text().size(), SyntaxHighlighting::synchronousLimit);
    const qsizetype number = text.text().indexOf(QStringLiteral("99;"));
    EXPECT_TRUE(krel::test::waitFor([&] { return text.temporaryForegroundAt(number).has_value(); }));
    EXPECT_EQ(text.temporaryForegroundAt(number), SyntaxHighlighting::color(TokenKind::number, text.palette()));
}
