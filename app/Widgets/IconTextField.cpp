/*
 * Sets the field's themed text colour and manages its single leading icon, which is a line edit
 * action.
 */
#include "Widgets/IconTextField.h"

#include "Appearance/Theme.h"
#include "Widgets/ThemeColorRoles.h"

#include <QAction>

IconTextField::IconTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setThemeColor(this, QPalette::Text, Theme::shared().textFieldTextColor);
}

void IconTextField::setImage(const QIcon& image)
{
    // The earlier icon goes first, so repeated calls never stack icons; a null image just removes
    // it.
    if (imageAction_) {
        removeAction(imageAction_);
        delete imageAction_;
        imageAction_ = nullptr;
    }
    if (!image.isNull())
        imageAction_ = addAction(image, QLineEdit::LeadingPosition);
}

void IconTextField::setMargins(int left, int right) { setTextMargins(left, 0, right, 0); }
