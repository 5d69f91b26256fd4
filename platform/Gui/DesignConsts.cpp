#include "platform/Gui/DesignConsts.h"

#include <QFontDatabase>

namespace krel {

namespace {

// The design's sizes are in logical pixels (its points), the unit of the fixed row heights these
// fonts are drawn in.
QFont systemFont(int pixels, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The system UI fonts of Linux desktops draw digits at a fixed width already.
QFont digitFont(int pixels, QFont::Weight weight) { return systemFont(pixels, weight); }

} // namespace

QFont DesignConsts::sidebarHeavyFont() { return digitFont(13, QFont::Black); }
QFont DesignConsts::sidebarFont() { return digitFont(13, QFont::Normal); }

QFont DesignConsts::messageEditorFont()
{
    // Editors follow the desktop's text size, as the other text views do.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(11);
    return font;
}

QFont DesignConsts::monospacedDigitFont() { return digitFont(12, QFont::Normal); }
QFont DesignConsts::monospacedDigitSemiboldFont() { return digitFont(12, QFont::DemiBold); }
QFont DesignConsts::monospacedDigitBoldFont() { return digitFont(12, QFont::Bold); }
QFont DesignConsts::smallSystemFont() { return systemFont(10, QFont::Normal); }

const QList<QColor>& DesignConsts::graphColors()
{
    static const QList<QColor> colors{{255, 149, 2},  {255, 204, 0},   {255, 59, 48},
                                      {162, 132, 94}, {100, 218, 56},  {28, 173, 248},
                                      {203, 115, 225}, {142, 142, 145}, {255, 41, 104}};
    return colors;
}

const QList<QPair<QColor, QColor>>& DesignConsts::avatarGradients()
{
    static const QList<QPair<QColor, QColor>> gradients{
        {QColor(55, 159, 239), QColor(117, 212, 250)}, {QColor(210, 114, 232), QColor(223, 163, 241)},
        {QColor(249, 169, 104), QColor(251, 203, 120)}, {QColor(250, 84, 107), QColor(249, 137, 99)},
        {QColor(88, 202, 107), QColor(170, 220, 145)}};
    return gradients;
}

} // namespace krel
