/*
 * Gives a line edit the theme's text colour and, when secure, masks the typed characters.
 */
#include "Widgets/TextFields/ThemedTextField.h"

#include "Appearance/Theme.h"
#include "Appearance/ThemeColorRoles.h"

namespace krel {

ThemedTextField::ThemedTextField(QWidget* parent, bool secure)
    : QLineEdit(parent)
{
    setThemeColor(this, QPalette::Text, Theme::shared().textFieldTextColor);
    if (secure)
        setEchoMode(QLineEdit::Password);
}

} // namespace krel
