/*
 * Ties the Base role, which is painted behind the text, to the background colour ThemedView
 * computes from the palette.
 */
#include "Widgets/TextViews/ThemedTextView.h"

#include "Appearance/ThemeColorRoles.h"
#include "Widgets/Views/ThemedView.h"

namespace krel {

ThemedTextView::ThemedTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setThemeColor(this, QPalette::Base,
                  ThemeColor::system([](const QPalette& palette, bool) { return ThemedView::backgroundColor(palette); }));
}

} // namespace krel
