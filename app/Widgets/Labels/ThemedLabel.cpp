/*
 * Sets the label's WindowText role through setThemeColor, with one of two theme colours chosen by
 * the emphasis passed in.
 */
#include "Widgets/Labels/ThemedLabel.h"

#include "Appearance/Theme.h"
#include "Appearance/ThemeColorRoles.h"

namespace krel {

ThemedLabel::ThemedLabel(const QString& text, QWidget* parent, Emphasis emphasis)
    : QLabel(text, parent)
{
    const Theme& theme = Theme::shared();
    setThemeColor(this, QPalette::WindowText, emphasis == Emphasis::Primary ? theme.labelColor : theme.secondaryLabelColor);
}

} // namespace krel
