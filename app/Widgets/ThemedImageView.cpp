/*
 * Renders one of two icons, picked by the label's palette, as a pixmap that may be smaller than
 * the requested size.
 */
#include "Widgets/ThemedImageView.h"

#include "Appearance/Theme.h"

ThemedImageView::ThemedImageView(const QIcon& lightImage, const QIcon& darkImage, QSize size, QWidget* parent)
    : QLabel(parent)
{
    setPixmap((Theme::isDark(palette()) ? darkImage : lightImage).pixmap(size));
}
