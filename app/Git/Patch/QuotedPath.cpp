/*
 * Converts path names from and to the quoted form git prints. One direction takes the text between
 * the quotes and resolves its escapes; the other adds the quotes itself, and only when some
 * character needs escaping. Both use the same escape table, searched from opposite ends.
 */
#include "Git/Patch/QuotedPath.h"

#include <QByteArray>

#include <algorithm>
#include <iterator>

namespace krel {

namespace {

// The escapes git writes for single characters, as pairs of (letter, character).
constexpr char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'t', '\t'}, {'n', '\n'}, {'v', '\v'},
                               {'f', '\f'}, {'r', '\r'}, {'"', '"'},  {'\\', '\\'}};

bool isOctal(char c) { return c >= '0' && c <= '7'; }

bool needsQuoting(char16_t c) { return c < 0x20 || c == 0x7f || c == u'"' || c == u'\\'; }

} // namespace

QString QuotedPath::unquote(QByteArrayView quoted)
{
    // Bytes are gathered first and decoded at the end, because an octal escape stands for one
    // byte, not one character: \303\251 gives C3 A9, which together decode to é.
    QByteArray bytes;
    bytes.reserve(quoted.size());
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != '\\' || i + 1 == quoted.size()) {
            bytes.append(c);
            continue;
        }
        const char next = quoted[++i];
        if (isOctal(next) && i + 2 < quoted.size() && isOctal(quoted[i + 1]) && isOctal(quoted[i + 2])) {
            bytes.append(char(((next - '0') << 6) | ((quoted[i + 1] - '0') << 3) | (quoted[i + 2] - '0')));
            i += 2;
            continue;
        }
        char value = next; // an unknown escape stands for its letter
        for (const auto& escape : escapes)
            if (escape[0] == next)
                value = escape[1];
        bytes.append(value);
    }
    return QString::fromUtf8(bytes);
}

QString QuotedPath::quoteIfNeeded(const QString& name)
{
    bool quote = false;
    for (const QChar c : name)
        quote = quote || needsQuoting(c.unicode());
    if (!quote)
        return name;
    QString result;
    result.reserve(name.size() + 8);
    result += u'"';
    for (const QChar c : name) {
        if (!needsQuoting(c.unicode())) {
            result += c;
            continue;
        }
        result += u'\\';
        const auto escape = std::find_if(std::begin(escapes), std::end(escapes),
                                         [&](const auto& e) { return e[1] == char(c.unicode()); });
        // Characters without a letter get exactly three octal digits, the only length unquote
        // reads: 0x01 becomes \001 and 0x7f becomes \177.
        if (escape != std::end(escapes))
            result += QLatin1Char((*escape)[0]);
        else
            result += QStringLiteral("%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
    }
    result += u'"';
    return result;
}

} // namespace krel
