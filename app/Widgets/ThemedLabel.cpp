/*
 * A text label in the theme's primary or secondary colour, worked out once from the label's own
 * palette at construction.
 */
#include "Widgets/ThemedLabel.h"

#include "Appearance/Theme.h"

ThemedLabel::ThemedLabel(const QString& text, QWidget* parent, Emphasis emphasis)
    : QLabel(text, parent)
{
    const Theme& theme = Theme::shared();
    QPalette p = palette();
    p.setColor(QPalette::WindowText, (emphasis == Emphasis::Primary ? theme.labelColor : theme.secondaryLabelColor).color(p));
    setPalette(p);
}
