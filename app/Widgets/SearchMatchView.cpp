/*
 * Fills the widget with the theme's match colour while its flag is set and paints nothing
 * otherwise; setting the flag schedules the repaint.
 */
#include "Widgets/SearchMatchView.h"

#include "Appearance/ThemeColor.h"

#include <QPainter>

SearchMatchView::SearchMatchView(QWidget* parent)
    : QWidget(parent)
{
}

void SearchMatchView::setSearchMatch(bool match)
{
    match_ = match;
    update();
}

void SearchMatchView::paintEvent(QPaintEvent*)
{
    if (match_)
        QPainter(this).fillRect(rect(), ThemeColor::named(QStringLiteral("SearchMatchBackground")).color(palette()));
}
