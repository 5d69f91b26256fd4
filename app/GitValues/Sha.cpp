/*
 * Converts git object names between 40 hexadecimal digits and five 32-bit words, eight digits to a
 * word with the leading digit in the top bits. Both fromString overloads check length and digits
 * and then leave the packing to fromHexDigits, which checks nothing; hexPrefix does the reverse
 * for full and short text.
 */
#include "GitValues/Sha.h"

#include <array>

namespace krel {

namespace {

uint32_t hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return uint32_t(c - '0');
    if (c >= 'a' && c <= 'f')
        return uint32_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return uint32_t(c - 'A' + 10);
    // Any other byte counts as zero, so fromHexDigits needs no error path.
    return 0;
}

// Upper case is refused, so text accepted by fromString prints back exactly the same.
bool isLowerHex(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The first `count` digits of the id's text. Every reference, label and row asks for it, so
// no format string is parsed.
QString hexPrefix(const std::array<uint32_t, 5>& words, qsizetype count)
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString text(count, Qt::Uninitialized);
    QChar* out = text.data();
    // Digit 0 is shifted down by 28 bits and digit 7 by none; digit 8 starts again at the top of
    // the next word.
    for (qsizetype i = 0; i < count; ++i)
        out[i] = QChar(digits[(words[size_t(i / 8)] >> (28 - 4 * (i % 8))) & 0xf]);
    return text;
}

} // namespace

std::optional<Sha> Sha::fromString(QStringView text)
{
    if (text.size() != 40)
        return std::nullopt;
    char digits[40];
    for (int i = 0; i < 40; ++i) {
        const char16_t c = text[i].unicode();
        if (!isLowerHex(c))
            return std::nullopt;
        // The narrowing loses nothing, since only ASCII digits get this far.
        digits[i] = char(c);
    }
    return fromHexDigits(QByteArrayView(digits, 40));
}

std::optional<Sha> Sha::fromString(QByteArrayView text)
{
    if (text.size() != 40)
        return std::nullopt;
    for (char c : text)
        if (!isLowerHex(char16_t(static_cast<unsigned char>(c))))
            return std::nullopt;
    return fromHexDigits(text);
}

Sha Sha::fromHexDigits(QByteArrayView digits)
{
    uint32_t words[5] = {};
    const qsizetype n = std::min<qsizetype>(digits.size(), 40);
    // Each digit pushes the earlier ones up four bits, so "4b825dc6" fills one word as 0x4b825dc6.
    for (qsizetype i = 0; i < n; ++i)
        words[i / 8] = (words[i / 8] << 4) | hexValue(digits[i]);
    return Sha{words[0], words[1], words[2], words[3], words[4]};
}

const Sha& Sha::emptyTree()
{
    static const Sha tree = *fromString(QByteArrayView("4b825dc642cb6eb9a060e54bf8d69288fbee4904"));
    return tree;
}

std::vector<BtOid> Sha::toBt(std::span<const Sha> shas)
{
    std::vector<BtOid> oids;
    oids.reserve(shas.size());
    for (const Sha& sha : shas)
        oids.push_back(sha.toBt());
    return oids;
}

QString Sha::hexString() const
{
    return hexPrefix({s0, s1, s2, s3, s4}, 40);
}

QString Sha::shortHexString() const
{
    return hexPrefix({s0, s1, s2, s3, s4}, 7);
}

} // namespace krel
