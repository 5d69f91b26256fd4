#include "Git/Refs/ReferenceNameValidation.h"

namespace krel {

namespace {

enum class Variant { full, strict };

std::optional<QString> check(const QString& name, Variant variant)
{
    if (name.endsWith('.'))
        return QStringLiteral("Name cannot end with '.'");
    if (name.contains(QLatin1String("..")))
        return QStringLiteral("Name cannot contain '..'");
    if (name.contains('~') || name.contains('^'))
        return QStringLiteral("Name cannot contain ASCII control characters '~^'");
    if (name.contains('?') || name.contains('*') || name.contains('['))
        return QStringLiteral("Name cannot contain '?', '*' or '['");
    if (name.contains(QLatin1String("@{")))
        return QStringLiteral("Name cannot contain '@{'");
    if (name.contains('\\'))
        return QStringLiteral("Name cannot contain '\\'");
    if (name == QLatin1String("@"))
        return QStringLiteral("Name cannot be the single '@' character");
    if (name.startsWith('/'))
        return QStringLiteral("Name cannot begin with '/'");
    // git would read such a name as an option wherever it stands before "--end-of-options".
    if (name.startsWith('-'))
        return QStringLiteral("Name cannot begin with '-'");
    if (variant == Variant::full) {
        if (name.contains(QLatin1String("/.")))
            return QStringLiteral("Name cannot contain '/.'");
        if (name.contains('/') && name.endsWith(QLatin1String(".lock")))
            return QStringLiteral("Name cannot contain '/' and end with '.lock'");
    } else {
        if (name.startsWith('.'))
            return QStringLiteral("Name cannot start with '.'");
        if (name.endsWith(QLatin1String(".lock")))
            return QStringLiteral("Name cannot end with '.lock'");
    }
    if (name.contains(QLatin1String("://")))
        return std::nullopt;
    if (name.contains(QLatin1String("//")))
        return QStringLiteral("Name cannot contain multiple '/'");
    return std::nullopt;
}

} // namespace

std::optional<QString> isValidReferenceName(const QString& name) { return check(name, Variant::full); }

std::optional<QString> isValidReferenceNameStrict(const QString& name) { return check(name, Variant::strict); }

std::optional<QString> isValidUnformattedReferenceName(const QString& name, bool strict)
{
    for (const QChar character : name) {
        if (character.isSpace())
            return QStringLiteral("Name cannot contain spaces");
        if (character.category() == QChar::Other_Control)
            return QStringLiteral("Name cannot contain control characters");
        if (character == u':')
            return QStringLiteral("Name cannot contain ':'");
    }
    return strict ? isValidReferenceNameStrict(name) : isValidReferenceName(name);
}

} // namespace krel
