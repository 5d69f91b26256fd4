/*
 * Shows a git point as an icon and a title that the widget paints itself. Setting a point works
 * out both once and keeps them for painting, the size hint and the tooltip. The tooltip is renewed
 * on resize too, because the width decides whether the title is cut.
 */
#include "Widgets/Views/GitPointView.h"

#include <QFontMetrics>
#include <QPainter>

namespace krel {

GitPointView::GitPointView(QWidget* parent)
    : QWidget(parent)
{
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GitPointView::setGitPoint(const std::optional<AnyGitPoint>& point)
{
    title_ = point ? gitPointTitle(*point) : GitPointTitle {};
    icon_ = point ? gitPointIcon(*point) : QIcon();
    // Painted, not a label: what a dialog acts on is read by this name.
    setAccessibleName(title_.text);
    updateToolTip();
    update();
}

QSize GitPointView::sizeHint() const
{
    // The 20 pixels are the 14 of the icon and a gap of 6. titleRect uses the same number; if they
    // differed, the hinted width would no longer fit the title.
    return { 20 + fontMetrics().horizontalAdvance(title_.text), std::max(18, fontMetrics().height()) };
}

QRect GitPointView::titleRect() const
{
    return rect().adjusted(20, 0, 0, 0);
}

void GitPointView::updateToolTip()
{
    // The full title only when the line cuts it.
    setToolTip(fontMetrics().horizontalAdvance(title_.text) > titleRect().width() ? title_.text : QString());
}

void GitPointView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateToolTip();
}

void GitPointView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!icon_.isNull())
        icon_.paint(&painter, QRect(0, 2, 14, 14));
    drawGitPointTitle(painter, titleRect(), title_, palette());
}

} // namespace krel
