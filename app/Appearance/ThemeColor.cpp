/*
 * Resolves a theme colour at the moment of drawing. Each factory fills one of three fields, and
 * color() tries them in order: the name, the system callback, then the fixed value. The light or
 * dark choice comes from the palette passed in.
 */
#include "Appearance/ThemeColor.h"

#include "Appearance/NamedColors.h"
#include "Appearance/Theme.h"
#include "platform/Log.h"

#include <QGuiApplication>
#include <QMutex>
#include <QSet>

namespace krel {

ThemeColor ThemeColor::named(const QString& name)
{
    ThemeColor c;
    c.name_ = name;
    return c;
}

ThemeColor ThemeColor::fixed(int red, int green, int blue, int alpha)
{
    ThemeColor c;
    c.fixed_ = QColor(red, green, blue, alpha);
    return c;
}

ThemeColor ThemeColor::system(SystemColor resolve)
{
    ThemeColor c;
    c.system_ = std::move(resolve);
    return c;
}

QColor ThemeColor::color() const { return color(QGuiApplication::palette()); }

QColor ThemeColor::color(const QPalette& palette) const
{
    const bool dark = Theme::isDark(palette);
    // An unknown name ends in this branch and does not fall through to the other fields.
    if (!name_.isEmpty()) {
        if (const auto c = NamedColors::color(name_, dark))
            return *c;
        static QMutex mutex;
        static QSet<QString> reported; // once per name: this runs on every paint
        QMutexLocker lock(&mutex);
        if (!reported.contains(name_)) {
            reported.insert(name_);
            logError(QStringLiteral("Missing named colour '") + name_ + u'\'');
        }
        return missingColor;
    }
    if (system_)
        return system_(palette, dark);
    // A default-made colour, or one named with an empty string, also ends here and gives an
    // invalid QColor.
    return fixed_;
}

} // namespace krel
