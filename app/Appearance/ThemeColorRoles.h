#pragma once

#include "Appearance/ThemeColor.h"

#include <QPalette>

class QWidget;

namespace krel {

// Gives a role of the widget's palette a colour of the theme, resolved again from the palette the
// widget inherits whenever that changes: a colour read once stays in the appearance the widget was
// made in, dark text on a window that turned dark.
void setThemeColor(QWidget* widget, QPalette::ColorRole role, const ThemeColor& color);

} // namespace krel
