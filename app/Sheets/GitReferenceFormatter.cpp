#include "Sheets/GitReferenceFormatter.h"

#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel {

GitReferenceFormatter::GitReferenceFormatter(QObject* parent) : QValidator(parent) {}

QString GitReferenceFormatter::format(const QString& text)
{
    const auto space = UserDefaults::standard().value(PreferenceKey::spaceCharacter);
    return format(text, space == QLatin1String("underscore") ? QChar('_') : QChar('-'));
}

QString GitReferenceFormatter::format(const QString& text, QChar space)
{
    QString formatted = text;
    // Spaces before the name separate nothing: dropped, not made a leading "-" the user never typed.
    qsizetype leading = 0;
    while (leading < formatted.size() && formatted[leading] == u' ')
        ++leading;
    formatted.remove(0, leading);
    formatted.replace(' ', space);
    formatted.replace(QLatin1String("://"), QLatin1String("/"));
    formatted.replace(':', '-');
    formatted.replace('\n', '-');
    return formatted;
}

QValidator::State GitReferenceFormatter::validate(QString& input, int& position) const
{
    const QString formatted = format(input);
    if (formatted != input) {
        // Keep the cursor after the same characters: only "://" shortens the text before it.
        position = int(format(input.left(position)).size());
        input = formatted;
    }
    return Acceptable;
}

} // namespace krel
