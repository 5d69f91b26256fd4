/*
 * Fills the widget with a colour computed from its current palette on every paint, so a palette
 * change needs no stored state.
 */
#include "Widgets/Views/ThemedView.h"

#include "Appearance/Theme.h"

#include <QPainter>

namespace krel {

ThemedView::ThemedView(QWidget* parent)
    : QWidget(parent)
{
}

QColor ThemedView::backgroundColor(const QPalette& palette)
{
    return Theme::isDark(palette) ? palette.color(QPalette::Window).darker(115) : palette.color(QPalette::Base);
}

void ThemedView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), backgroundColor(palette()));
}

} // namespace krel
