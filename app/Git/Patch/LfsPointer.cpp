/*
 * Reads and writes the text of Git LFS pointer files. parse takes a whole file and fromLines two
 * single lines, and both accept an id only if isObjectId does. isPointerText merely looks at
 * length and substrings, so a text that passes it can still be refused by parse.
 */
#include "Git/Patch/LfsPointer.h"

#include "platform/Log.h"

#include <algorithm>

namespace krel {

namespace {

bool isObjectId(const QString& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

QStringView withoutLineFeed(QStringView text) { return text.endsWith(u'\n') ? text.chopped(1) : text; }

// Decimal digits after an optional sign, nothing else.
std::optional<qint64> decimal(QStringView text)
{
    // toLongLong alone would tolerate surrounding white space, so the characters are checked
    // first: "+12" gives 12, while " 12" gives nothing.
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // The digit check sets no limit on length, so this can still fail: 9223372036854775808 is one
    // too large for qint64.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

const QString& LfsPointer::versionLine()
{
    static const QString line = QStringLiteral("version https://git-lfs.github.com/spec/v1");
    return line;
}

std::optional<LfsPointer> LfsPointer::fromLines(const QString& oidLine, const QString& sizeLine)
{
    const QStringList oid = oidLine.split(u':');
    const QStringList size = sizeLine.split(u' ');
    // Exactly one separator is allowed in each line; a second colon or space makes a third part
    // and rejects the pair.
    if (oid.size() != 2 || size.size() != 2)
        return std::nullopt;
    const auto bytes = decimal(withoutLineFeed(size[1]));
    // The id names a file in the object store: nothing else may pass.
    const QStringView id = withoutLineFeed(oid[1]);
    if (!bytes || !isObjectId(id.toString()))
        return std::nullopt;
    return LfsPointer{id.toString(), *bytes};
}

QString LfsPointer::content() const
{
    return versionLine() + QStringLiteral("\noid sha256:") + sha256String + QStringLiteral("\nsize ")
        + QString::number(size) + u'\n';
}

std::optional<LfsPointer> LfsPointer::parse(const QString& text)
{
    // Skipping empty parts keeps the final line feed, which would otherwise yield a fourth part,
    // out of the count.
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != 3) {
        logWarning("Unexpected line count of lfs pointer: '" + text + "'");
        return std::nullopt;
    }
    const QStringList oid = lines[1].split(u':');
    const QStringList size = lines[2].split(u' ');
    if (oid.size() != 2 || size.size() != 2 || !isObjectId(oid[1]))
        return std::nullopt;
    bool ok = false;
    const qint64 bytes = size[1].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return LfsPointer { oid[1], bytes };
}

bool LfsPointer::isPointerText(const QString& text)
{
    // Both bounds are inclusive and count UTF-16 units. The shortest text content() writes, with a
    // one-digit size, has 126.
    return text.size() >= 121 && text.size() <= 1023 && text.contains(versionLine())
        && text.contains(QLatin1String("oid sha256:"));
}

} // namespace krel
