/*
 * Defines the image diff's colours as theme colours that choose between a light and a dark variant
 * when they are looked up. The badge colours derive from blue and red by mixing in white, so a
 * change to either base colour carries over.
 */
#include "Diff/Image/Views/ImageDiffColors.h"

namespace krel {

namespace {

QColor blendedWithWhite(const QColor& color, double fraction)
{
    // At a fraction of 0.2 a channel of 59 becomes 59 * 0.8 + 51 = 98.2, rounded to 98.
    auto mix = [fraction](int channel) { return int(std::lround(channel * (1 - fraction) + 255 * fraction)); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()), color.alpha());
}

ThemeColor system(QColor light, QColor dark)
{
    return ThemeColor::system([light, dark](const QPalette&, bool isDark) { return isDark ? dark : light; });
}

} // namespace

namespace ImageDiffColors {

ThemeColor red() { return system(QColor(255, 59, 48), QColor(255, 69, 58)); }
ThemeColor green() { return system(QColor(40, 205, 65), QColor(50, 215, 75)); }
ThemeColor blue() { return system(QColor(0, 122, 255), QColor(10, 132, 255)); }

ThemeColor lfsBadge()
{
    return ThemeColor::system([](const QPalette& p, bool) { return blendedWithWhite(blue().color(p), 0.2); });
}

ThemeColor notLfsBadge()
{
    return ThemeColor::system([](const QPalette& p, bool) { return blendedWithWhite(red().color(p), 0.2); });
}

} // namespace ImageDiffColors

} // namespace krel
