#include "RevisionList/ReferencePanelView.h"

#include "Appearance/Theme.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "Widgets/Layout/FlowLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>

namespace krel {

ReferencePanelView::ReferencePanelView(QWidget* parent)
    : QWidget(parent)
    , container_(new FlowLayout(this))
{
    container_->setContentsMargins(2, 0, 2, 0);
    // Many labels take more rows, each readable, instead of one row squeezed past reading.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ReferencePanelView::reload()
{
    while (QLayoutItem* item = container_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!references)
        return;
    // A commit may carry a hundred thousand tags: labels past a few rows of the widest screen, even
    // each at its narrowest, are left out; building and flowing them all held the window for seconds.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int room = (screen ? screen->virtualSize().width() : 8192) * 8;
    int start = 0;
    for (qsizetype index = 0; index < references->size() && start < room; ++index) {
        auto* view = new ReferenceView(this);
        view->update(references->at(index));
        container_->addWidget(view);
        start += view->minimumSizeHint().width() + container_->spacing();
    }
}

ReferenceView::ReferenceView(QWidget* parent)
    : QWidget(parent)
{
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    setFixedHeight(18);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ReferenceView::update(const DecoratedReference& reference)
{
    name_ = reference.reference ? reference.reference->name() : QString();
    setToolTip(name_);
    // The body's colour and icon tell the kind; a reader hears it in words.
    QString kind = tr("Branch");
    if (dynamic_cast<const RemoteBranch*>(reference.reference.get())) {
        icon_ = reference.icon;
        kind = tr("Remote branch");
    } else if (dynamic_cast<const Tag*>(reference.reference.get())) {
        icon_ = Theme::image(Theme::shared().resourceTag);
        kind = tr("Tag");
    } else {
        icon_ = QIcon();
    }
    setAccessibleName(name_.isEmpty() ? QString() : kind + u' ' + name_);
    updateGeometry();
    QWidget::update();
}

QSize ReferenceView::sizeHint() const
{
    // Rounded up: the integer advance can be a fraction short of the drawn name, which then elides.
    return { labelLeading() + qCeil(QFontMetricsF(font()).horizontalAdvance(name_)) + 4, 18 };
}

QSize ReferenceView::minimumSizeHint() const
{
    // The name may shrink to nothing but its ellipsis.
    return { labelLeading() + fontMetrics().horizontalAdvance(QStringLiteral("…")) + 4, 18 };
}

QString ReferenceView::shownText() const
{
    return fontMetrics().elidedText(name_, Qt::ElideRight, width() - labelLeading() - 4);
}

void ReferenceView::paintEvent(QPaintEvent*)
{
    const Theme& theme = Theme::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.revisionListStashBorderColor.color(palette()), 1));
    painter.setBrush(theme.revisionListStashBackgroundColor.color(palette()));
    painter.drawRoundedRect(bounds, 3, 3);
    if (!icon_.isNull()) {
        // A plain square for the icon, divided from the name by a line.
        painter.save();
        painter.setClipRect(QRectF(0, 0, iconBackgroundWidth, height()));
        QPainterPath square;
        square.addRoundedRect(QRectF(1, 1, 22, height() - 2), 3, 3);
        painter.fillPath(square, palette().color(QPalette::Window));
        painter.drawLine(QPointF(iconBackgroundWidth - 0.5, 0), QPointF(iconBackgroundWidth - 0.5, height()));
        painter.restore();
        icon_.paint(&painter, QRect(3, height() - 2 - 14, 14, 14));
    }
    painter.setPen(theme.revisionListStashLabelTextColor.color(palette()));
    painter.drawText(QRect(labelLeading(), 0, width() - labelLeading() - 4, height() - 2),
        Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, shownText());
}

} // namespace krel
