/*
 * A line edit in the theme's text colour that masks its input when made secure.
 */
#include "Widgets/ThemedTextField.h"

#include "Appearance/Theme.h"

ThemedTextField::ThemedTextField(QWidget* parent, bool secure)
    : QLineEdit(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, Theme::shared().textFieldTextColor.color(p));
    setPalette(p);
    if (secure)
        setEchoMode(QLineEdit::Password);
}
