#include "platform/Gui/DiffFont.h"

#include "platform/UserDefaults.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace krel {

QFont DiffFont::of(const UserDefaults& defaults)
{
    if (const auto name = defaults.value(PreferenceKey::diffFontName); name && QFontDatabase::hasFamily(*name)) {
        const double size = defaults.value(PreferenceKey::diffFontSize);
        QFont font(*name);
        font.setPointSizeF(size > 0 ? size : 11);
        return font;
    }
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(11);
    return fixed;
}

void DiffFont::set(UserDefaults& defaults, const QFont& font)
{
    // The font dialog offers fontconfig's aliases ("Monospace") beside real families; the family
    // they stand for is stored, so that it is found again when read.
    defaults.set(PreferenceKey::diffFontName, QFontInfo(font).family());
    defaults.set(PreferenceKey::diffFontSize, font.pointSizeF());
}

} // namespace krel
