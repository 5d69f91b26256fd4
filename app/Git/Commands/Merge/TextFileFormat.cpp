/*
 * Detects how a file's bytes hold text and writes other text the same way. of() looks for a
 * byte-order mark, then tries UTF-8 and falls back to Latin-1, and takes the line ending from the
 * first line break. encode() follows those two fields and puts back the mark that of() left out of
 * the text.
 */
#include "Git/Commands/Merge/TextFileFormat.h"

#include <QStringConverter>

#include <algorithm>

namespace krel {

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");
const QByteArray utf16LeBom("\xFF\xFE");
const QByteArray utf16BeBom("\xFE\xFF");

bool isValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end an error, not a remainder kept for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(bytes); // the decoding runs on conversion
    return !decoder.hasError();
}

} // namespace

TextFileFormat TextFileFormat::of(const QByteArray& content)
{
    TextFileFormat format;
    QString text;
    if (content.startsWith(utf8Bom)) {
        format.encoding = Encoding::utf8Bom;
        text = QString::fromUtf8(content.mid(utf8Bom.size()));
    } else if (content.startsWith(utf16LeBom)) {
        format.encoding = Encoding::utf16Le;
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(content.mid(2));
    } else if (content.startsWith(utf16BeBom)) {
        format.encoding = Encoding::utf16Be;
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(content.mid(2));
    } else {
        format.encoding = isValidUtf8(content) ? Encoding::utf8 : Encoding::latin1;
        // Latin-1 will do even for UTF-8 here: the text only serves to find CR and LF, which are
        // the same single bytes in both.
        text = QString::fromLatin1(content);
    }
    // The first line break decides: a file is written with one kind throughout.
    const auto lineFeed = text.indexOf(u'\n');
    // In "a\r\nb" the line feed is at 2 and the character at 1 is CR, so crlf is true. A line feed
    // at 0, or none at all (-1), gives false.
    format.crlf = lineFeed > 0 && text.at(lineFeed - 1) == u'\r';
    return format;
}

QByteArray TextFileFormat::encode(const QString& text) const
{
    QString lines = text;
    if (crlf) {
        // Going through plain LF first keeps an existing CR LF from becoming CR CR LF: "a\r\nb\nc"
        // ends as "a\r\nb\r\nc".
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.replace(u'\n', QStringLiteral("\r\n"));
    }
    switch (encoding) {
    case Encoding::utf8:
        return lines.toUtf8();
    case Encoding::utf8Bom:
        return utf8Bom + lines.toUtf8();
    case Encoding::utf16Le:
        return utf16LeBom + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(lines));
    case Encoding::utf16Be:
        return utf16BeBom + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(lines));
    case Encoding::latin1:
        break;
    }
    // A character the old encoding cannot hold is not traded for "?".
    const bool fitsLatin1 = std::all_of(lines.cbegin(), lines.cend(), [](QChar c) { return c.unicode() < 0x100; });
    // "é" (U+00E9) fits in one byte; a single "€" (U+20AC) turns the whole text to UTF-8.
    return fitsLatin1 ? lines.toLatin1() : lines.toUtf8();
}

} // namespace krel
