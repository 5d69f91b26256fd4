/*
 * Gives the Base role, painted behind the text, the background colour that ThemedView derives from
 * the palette.
 */
#include "Widgets/ThemedTextView.h"

#include "Widgets/ThemeColorRoles.h"
#include "Widgets/ThemedView.h"

namespace krel {

ThemedTextView::ThemedTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setThemeColor(this, QPalette::Base,
                  ThemeColor::system([](const QPalette& palette, bool) { return ThemedView::backgroundColor(palette); }));
}

} // namespace krel
