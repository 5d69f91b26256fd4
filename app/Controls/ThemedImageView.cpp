/*
 * Shows one of two icons as a pixmap, chosen from the palette once at construction.
 */
#include "Controls/ThemedImageView.h"

#include "Services/Theme.h"

ThemedImageView::ThemedImageView(const QIcon& lightImage, const QIcon& darkImage, QSize size, QWidget* parent)
    : QLabel(parent)
{
    setPixmap((Theme::isDark(palette()) ? darkImage : lightImage).pixmap(size));
}
