/*
 * Splits a combined diff into one token per line, in input order and without gaps, so that token
 * offsets lead back into the input. Conflict markers are recognised first, then content lines with
 * their two change columns; what remains is kept whole as `other`. A single unreadable marker
 * makes the whole result empty rather than partial. Token descriptions give text lengths in place
 * of the text.
 */
#include "Git/Conflicts/UnifiedMergeTokenizer.h"

#include "platform/Log.h"

namespace krel {

namespace {

// Two "+" columns, seven marker characters and the blank before the label.
constexpr qsizetype labelOffset = 10;

QString kindName(MergeToken::Kind kind)
{
    switch (kind) {
    case MergeToken::Kind::context:
        return QStringLiteral("context");
    case MergeToken::Kind::conflictStart:
        return QStringLiteral("conflictStart");
    case MergeToken::Kind::baseStart:
        return QStringLiteral("baseStart");
    case MergeToken::Kind::conflictEnd:
        return QStringLiteral("conflictEnd");
    case MergeToken::Kind::other:
        return QStringLiteral("other");
    case MergeToken::Kind::baseEnd:
        return QStringLiteral("baseEnd");
    case MergeToken::Kind::conflictSeparator:
        return QStringLiteral("conflictSeparator");
    }
    return {};
}

QString columnName(ContextType type)
{
    switch (type) {
    case ContextType::remove:
        return QStringLiteral("remove");
    case ContextType::add:
        return QStringLiteral("add");
    case ContextType::none:
        return QStringLiteral("none");
    }
    return {};
}

} // namespace

QString MergeToken::description() const
{
    // Only the text's length: logs never carry file contents.
    const QString length = QString::number(text.size());
    switch (kind) {
    case Kind::context:
        return "context(remote: " + columnName(remote) + ", local: " + columnName(local) + ", string: " + length +
               " characters)";
    case Kind::conflictStart:
        return "conflictStart(localName: " + length + " characters)";
    case Kind::baseStart:
        return "baseStart(sha: " + length + " characters)";
    case Kind::conflictEnd:
        return "conflictEnd(remoteName: " + length + " characters)";
    case Kind::other:
        return "other(line: " + length + " characters)";
    // These two kinds carry no text, so their name says it all.
    case Kind::baseEnd:
    case Kind::conflictSeparator:
        break;
    }
    return kindName(kind);
}

// Both columns must be valid, so a bare line feed or a line starting with a backslash is not
// content.
bool UnifiedMergeTokenizer::isContextLine(QStringView line)
{
    return line.size() >= 2 && contextType(line[0]) && contextType(line[1]);
}

// A blank column is a valid answer, `none`; nullopt means the character is no column at all.
std::optional<ContextType> UnifiedMergeTokenizer::contextType(QChar column)
{
    switch (column.unicode()) {
    case u'-':
        return ContextType::remove;
    case u'+':
        return ContextType::add;
    case u' ':
        return ContextType::none;
    default:
        return std::nullopt;
    }
}

std::optional<QList<MergeToken>> UnifiedMergeTokenizer::tokenize(const QString& input) const
{
    QList<MergeToken> tokens;
    if (input.isEmpty())
        return tokens;
    tokens.reserve(1024);
    bool inHunk = false;
    const qsizetype size = input.size();
    qsizetype start = 0;
    while (start < size) {
        // The line feed belongs to its line, and a last line without one runs to the end of the
        // input. `end` is thus always past `start`, and the loop ends.
        const qsizetype lineFeed = input.indexOf(u'\n', start);
        const qsizetype end = lineFeed < 0 ? size : lineFeed + 1;
        const QStringView line = QStringView(input).sliced(start, end - start);
        MergeToken token;
        token.start = start;
        token.length = end - start;

        const auto label = [&](const char* what) -> std::optional<QString> {
            // This compares against the rest of the input, so it fails only for a bare
            // nine-character marker that ends the input. The same marker followed by a line feed
            // passes and has an empty label.
            if (size - start < labelOffset) {
                logError(QStringLiteral("Cannot parse %1 at offset %2 (line of %3 characters, input of %4)")
                             .arg(QLatin1String(what))
                             .arg(start)
                             .arg(line.size())
                             .arg(size));
                return std::nullopt;
            }
            return line.size() > labelOffset ? line.sliced(labelOffset).toString() : QString();
        };

        // Markers have to be tested before content, because their leading "++" would also pass as
        // a line added in both columns. "++<<<<<<< ours\n" gives the label "ours\n".
        if (line.startsWith(u"++<<<<<<<") || line.startsWith(u"++>>>>>>>")) {
            const auto text = label("chunk delimiter");
            if (!text)
                return std::nullopt;
            token.kind = line[2] == u'<' ? MergeToken::Kind::conflictStart : MergeToken::Kind::conflictEnd;
            token.text = *text;
        } else if (line.startsWith(u"++=======")) {
            token.kind = MergeToken::Kind::conflictSeparator;
        } else if (line.startsWith(u"++|||||||")) {
            const auto text = label("base sha");
            if (!text)
                return std::nullopt;
            token.kind = MergeToken::Kind::baseStart;
            // File header lines such as "--- a/x" and "+++ b/x" would pass isContextLine too;
            // waiting for a hunk header keeps them `other`.
            token.text = text->trimmed();
        } else if (inHunk && isContextLine(line)) {
            token.kind = MergeToken::Kind::context;
            token.remote = *contextType(line[0]);
            token.local = *contextType(line[1]);
            token.text = line.sliced(2).toString();
        } else {
            token.kind = MergeToken::Kind::other;
            token.text = line.toString();
            // The flag is not reset: later hunk headers start with "@", fail the content test and
            // end up here again.
            if (line.startsWith(u"@@@"))
                inHunk = true;
        }
        tokens.append(std::move(token));
        start = end;
    }
    return tokens;
}

} // namespace krel
