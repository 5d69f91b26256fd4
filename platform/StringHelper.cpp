/*
 * Plain text utilities with no state between calls: decoding bytes, cutting affixes, splitting and
 * wrapping text, and reading or quoting text exchanged with command-line programs. Each function
 * works only on its arguments, apart from the user agent, which asks the QCoreApplication for its
 * name and version.
 */
#include "platform/StringHelper.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>

namespace krel {

std::optional<QString> StringHelper::decodeString(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error at once instead
    // of waiting for a next chunk.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens when the result is converted to QString, so the explicit type matters:
    // with auto, hasError() would be asked before any byte was decoded.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString StringHelper::removingSuffix(const QString& text, const QString& suffix)
{
    // At most one suffix goes: "a.git.git" without ".git" is "a.git".
    return text.endsWith(suffix) ? text.chopped(suffix.size()) : text;
}

QString StringHelper::removingPrefix(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

QStringList StringHelper::components(const QString& text, const QString& separator, bool omittingEmpty)
{
    return text.split(separator, omittingEmpty ? Qt::SkipEmptyParts : Qt::KeepEmptyParts);
}

QString StringHelper::appendingParagraph(const QString& first, const QString& second)
{
    return second.isEmpty() ? first : first + QStringLiteral("\n\n") + second;
}

QString StringHelper::rewrapText(const QString& text, int width)
{
    // Single line feeds are blanks too, so the old line breaks inside a paragraph dissolve before
    // it is filled again.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString result;
    const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QStringList words = paragraphs[p].split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (p > 0)
            result += QStringLiteral("\n\n");
        // Zero marks the first word of a paragraph; the words are never empty, so the length
        // cannot return to zero later.
        qsizetype lineLength = 0;
        for (const QString& word : words) {
            if (lineLength == 0) {
                result += word;
                // A word longer than the width is not split and gets a line of its own. With width
                // 10, "aaa bbbb cc" reaches 3, then 8; the last word would make 11, so it starts a
                // new line.
                lineLength = word.size();
            } else if (lineLength + 1 + word.size() > width) {
                result += u'\n' + word;
                lineLength = word.size();
            } else {
                result += u' ' + word;
                lineLength += 1 + word.size();
            }
        }
    }
    return result;
}

QList<std::pair<int, int>> StringHelper::utf16LineRanges(const QString& text)
{
    QList<std::pair<int, int>> ranges;
    int start = 0;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == u'\n') {
            ranges.append({start, i + 1 - start});
            start = i + 1;
        }
    // "a\nbc" gives (0, 2) and (2, 2); an empty text gives the single range (0, 0).
    ranges.append({start, int(text.size()) - start});
    return ranges;
}

QString StringHelper::userAgentString()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("Krel");
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("1");
    return name + u'/' + version;
}

std::optional<QString> StringHelper::switchedToNewBranch(const QString& output)
{
    // Multiline lets the line follow other output. The greedy group runs to the last quote on the
    // line, so a quote inside the name is kept.
    static const QRegularExpression pattern(QStringLiteral("^Switched to a new branch '(.+)'"),
                                            QRegularExpression::MultilineOption);
    const auto match = pattern.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString StringHelper::shellQuoted(const QString& text)
{
    QString quoted = text;
    // it's becomes 'it'\''s', and an empty text becomes '', still one argument.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace krel
