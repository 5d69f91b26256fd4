#include "Git/Text/AddressInsertion.h"

namespace krel {

namespace {

// Before the path (scheme, host, port) nothing may change what the address points at.
enum class Place { beforePath, path, query, fragment };

Place placeAt(QStringView address, qsizetype at)
{
    const QStringView before = address.first(std::min(at, address.size()));
    if (before.contains(u'#'))
        return Place::fragment;
    if (before.contains(u'?'))
        return Place::query;
    const qsizetype authority = before.indexOf(u"://");
    return authority >= 0 && before.indexOf(u'/', authority + 3) >= 0 ? Place::path : Place::beforePath;
}

bool isUnreserved(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

// The characters besides the unreserved ones that keep their meaning as text in each place. A
// query's "&", "=", "+" and ";" would split or change its fields, so they are encoded there.
bool keepsMeaning(char32_t c, Place place)
{
    static const QStringView inPath = u"/!$&'()*+,;=:@";
    static const QStringView inQuery = u"/?!$'()*,:@";
    static const QStringView inFragment = u"/?!$&'()*+,;=:@";
    if (c > 0x7f)
        return false;
    const QChar ascii(c);
    switch (place) {
    case Place::beforePath:
        return false;
    case Place::path:
        return inPath.contains(ascii);
    case Place::query:
        return inQuery.contains(ascii);
    case Place::fragment:
        return inFragment.contains(ascii);
    }
    return false;
}

} // namespace

QString encodedForAddress(const QString& value, QStringView address, qsizetype at, AddressValue kind)
{
    const Place place = placeAt(address, at);
    QString result;
    result.reserve(value.size());
    for (const char32_t c : value.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (isUnreserved(c) || (kind == AddressValue::asWritten && keepsMeaning(c, place))) {
            result += character;
            continue;
        }
        for (const char byte : character.toUtf8())
            result += u'%' + QString::asprintf("%02X", unsigned(static_cast<unsigned char>(byte)));
    }
    return result;
}

} // namespace krel
