/*
 * Turns git's raw output into styled, linked text in two steps. highlight() strips escape
 * sequences, gives each character a style by keyword, joins equal neighbours into spans and then
 * looks for web addresses; insert() walks spans and links side by side and writes the pieces at a
 * cursor. All positions refer to the stripped text in Highlighted, not to the raw output. Spans
 * and links both have to be in ascending order, since insert() goes through them once and does not
 * turn back.
 */
#include "Widgets/TextViews/GitOutputHighlighter.h"

#include "Appearance/Theme.h"
#include "Git/Text/LimitedRegex.h"

#include <QFontDatabase>
#include <QTextCursor>

#include <array>
#include <vector>

namespace krel {

namespace {

using Style = GitOutputHighlighter::Style;

// The text may stand anywhere in a line and is matched without regard to ASCII case.
struct Keyword {
    const char16_t* text;
    Style style;
};

// In the order applied: a later row wins where two style the same characters.
const Keyword keywords[] = {
    {u" = [up to date]", Style::nonImportant},
    {u"Enumerating objects:", Style::nonImportant},
    {u"Delta compression using", Style::nonImportant},
    {u"Total ", Style::nonImportant},
    {u"POST git-upload-pack", Style::nonImportant},
    {u"POST git-receive-pack", Style::nonImportant},
    {u"remote: Resolving deltas:", Style::nonImportant},
    {u"Auto-merging ", Style::nonImportant},
    {u"  (use \"git ", Style::nonImportant},
    {u"Writing objects:", Style::nonImportant},
    {u"Compressing objects:", Style::nonImportant},
    {u"Counting objects:", Style::nonImportant},
    {u"git:", Style::important},
    {u"error:", Style::important},
    {u"fatal:", Style::important},
    {u"ssh:", Style::important},
    {u"Automatic merge failed;", Style::important},
    {u"warning: ", Style::warning},
    {u"hint:", Style::hint},
    {u"krel:", Style::appHint},
    {u"$ ", Style::important},
    {u"Switched to ", Style::important},
    {u" ! [rejected]", Style::important},
    {u" * [new branch]", Style::important},
    {u" - [deleted]", Style::important},
    {u" + ", Style::important},
    {u"Everything up-to-date", Style::important},
    {u"CONFLICT (content):", Style::important},
    {u"is the first bad commit", Style::important},
};

// Covers line feed, vertical tab, form feed and carriage return, then the Unicode next-line, line
// and paragraph separators. The carriage return matters because progress output rewrites its line
// with it, and a style must end there.
bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

qsizetype lineEnd(const QString& text, qsizetype from)
{
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    while (from < size && !isNewline(data[from]))
        ++from;
    return from;
}

// git clears the terminal line with an escape sequence before some results ("Successfully
// rebased") when TERM names a real terminal, even though its output goes to us; shown, it is noise.
QString withoutTerminalCodes(const QString& output)
{
    const QChar escape(0x1b);
    if (!output.contains(escape))
        return output;
    // On "a", escape, "[31m", "b" the loop below keeps just "ab".
    QString text;
    text.reserve(output.size());
    const qsizetype size = output.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (output.at(i) != escape) {
            text += output.at(i);
            continue;
        }
        if (i + 1 < size && output.at(i + 1) == u'[') {
            // A control sequence: parameters and intermediates up to its final byte.
            i += 2;
            // Stops on the final byte, which the outer loop's own increment then passes. A
            // sequence that is cut off swallows the rest of the text.
            while (i < size && (output.at(i).unicode() < 0x40 || output.at(i).unicode() > 0x7e))
                ++i;
        } else {
            // Any other escape takes the one character after it along.
            ++i;
        }
    }
    return text;
}

// Maps one unit to one unit, so an index found in the folded text is valid in the original. Full
// Unicode lowering could change the length and shift every later position.
QString asciiLower(const QString& text)
{
    QString lower(text.size(), Qt::Uninitialized);
    const auto* from = reinterpret_cast<const char16_t*>(text.utf16());
    auto* to = reinterpret_cast<char16_t*>(lower.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = from[i] >= u'A' && from[i] <= u'Z' ? char16_t(from[i] + 32) : from[i];
    return lower;
}

const LimitedRegex& webAddress()
{
    // Compiled once, on first use. The last part of the pattern leaves out characters such as "."
    // and ",", so punctuation that closes a sentence does not end up in the link.
    static const auto regex = LimitedRegex::compile(QStringLiteral(
        "(?i)(?:(?:https?|ftp|file):\\/\\/|www\\.|ftp\\.)(?:\\([-A-Z0-9+&@#\\/%=~_|$?!:,.]*\\)|[-A-Z0-9+&@#\\/%=~_|$?!:,.])*"
        "(?:\\([-A-Z0-9+&@#\\/%=~_|$?!:,.]*\\)|[A-Z0-9+&@#\\/%=~_|$])"));
    return *regex;
}

QTextCharFormat makeFormat(bool bold, const ThemeColor& color)
{
    QTextCharFormat format;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    font.setBold(bold);
    format.setFont(font);
    format.setForeground(color.color());
    return format;
}

} // namespace

const QTextCharFormat& GitOutputHighlighter::format(Style style)
{
    // The entries are picked by the numeric value of Style, so their order must follow the enum's.
    // A new style needs its entry at the same place and a larger array size.
    static const std::array<QTextCharFormat, 6> formats = [] {
        const Theme& theme = Theme::shared();
        return std::array<QTextCharFormat, 6>{
            makeFormat(false, theme.codeTextColor),
            makeFormat(false, theme.shellOutputNonImportantTextColor),
            makeFormat(true, theme.codeTextColor),
            makeFormat(false, theme.shellOutputWarningTextColor),
            makeFormat(false, theme.errorHintTextColor),
            makeFormat(true, theme.errorHintTextColor),
        };
    }();
    return formats[size_t(style)];
}

GitOutputHighlighter::Highlighted GitOutputHighlighter::highlight(const QString& output)
{
    Highlighted result;
    result.text = withoutTerminalCodes(output);
    const QString& text = result.text;
    // One style per character lets later keywords simply overwrite earlier ones. In "hint: error:
    // x" the row for "error:" styles from index 6, then the later row for "hint:" restyles the
    // whole line.
    std::vector<Style> styles(size_t(text.size()), Style::output);
    // The keywords are ASCII: folding ASCII letters once lets every search compare exactly.
    const QString folded = asciiLower(text);
    for (const Keyword& keyword : keywords) {
        const QString word = asciiLower(QString::fromUtf16(keyword.text));
        qsizetype from = 0;
        while (true) {
            const qsizetype found = folded.indexOf(word, from);
            if (found < 0)
                break;
            // The style runs to the end of the line, so the search can go on from there: a second
            // hit in the same line would change nothing.
            const qsizetype end = lineEnd(text, found);
            std::fill(styles.begin() + found, styles.begin() + end, keyword.style);
            from = std::max(end, found + 1);
        }
    }
    // Joins runs of equal style: "ok", a line feed and "error: x" give (0, 3, output) and (3, 8,
    // important). Spans thus touch, and empty text has none.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start + 1;
        while (end < text.size() && styles[size_t(end)] == styles[size_t(start)])
            ++end;
        result.spans.append({start, end - start, styles[size_t(start)]});
        start = end;
    }
    // Only the web's own schemes become links, so the address pattern runs only where one starts,
    // on the stretch up to the next blank, which no address crosses.
    qsizetype from = 0;
    while (true) {
        const qsizetype found = folded.indexOf(u"http", from);
        if (found < 0)
            break;
        const QStringView rest = QStringView(folded).mid(found);
        // Set before the checks, so that a hit which turns out to be no address still moves the
        // search on.
        from = found + 4;
        if (!rest.startsWith(u"http://") && !rest.startsWith(u"https://"))
            continue;
        qsizetype end = found;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const auto matches = webAddress().matches(text.mid(found, end - found));
        // The address has to begin right at the scheme; a match further along the stretch does not
        // count.
        if (matches.isEmpty() || matches.first().start != 0)
            continue;
        // The match starts at 0, so its end is also its length. Going on from there keeps the
        // links sorted and apart.
        result.links.append({found, matches.first().end});
        from = found + matches.first().end;
    }
    return result;
}

void GitOutputHighlighter::insert(QTextCursor& cursor, const Highlighted& highlighted)
{
    const QString& text = highlighted.text;
    // Shared by all spans and only ever moved forward, past links that end at or before the
    // position.
    qsizetype link = 0;
    cursor.beginEditBlock();
    for (const Span& span : highlighted.spans) {
        // A span is cut where links begin and end, so each piece takes one format.
        qsizetype position = span.start;
        const qsizetype end = span.start + span.length;
        while (position < end) {
            while (link < highlighted.links.size() &&
                   highlighted.links[link].start + highlighted.links[link].length <= position)
                ++link;
            // A copy, since the anchor set below must not reach the shared format of the style.
            QTextCharFormat format = GitOutputHighlighter::format(span.style);
            qsizetype pieceEnd = end;
            if (link < highlighted.links.size()) {
                const Link& current = highlighted.links[link];
                if (current.start <= position) {
                    pieceEnd = std::min(end, current.start + current.length);
                    format.setAnchor(true);
                    // A link that crosses spans is inserted in pieces, and each piece carries the
                    // whole address.
                    format.setAnchorHref(text.mid(current.start, current.length));
                    format.setFontUnderline(true);
                } else {
                    // Stops at the next link: a span from 0 to 20 with a link from 5 to 12 is
                    // inserted as 0–5, 5–12 and 12–20.
                    pieceEnd = std::min(end, current.start);
                }
            }
            cursor.insertText(text.mid(position, pieceEnd - position), format);
            position = pieceEnd;
        }
    }
    cursor.endEditBlock();
}

} // namespace krel
