#include "Statistics/Overview/TreemapTooltipView.h"

#include "Appearance/FileTypeIconService.h"
#include "Appearance/NamedColors.h"
#include "Appearance/Theme.h"
#include "Statistics/Overview/OverviewPathText.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace krel {

TreemapTooltipView::TreemapTooltipView(const QString& path, int commits, QWidget* parent)
    : QFrame(parent), icon_(new QLabel(this)), filename_(new QLabel(this)), path_(new QLabel(this)),
      description_(new QLabel(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumSize(40, 40);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(4, 4, 4, 4);
    stack->setSpacing(3);
    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    const QString name = OverviewPathText::fileName(path);
    icon_->setPixmap(FileTypeIconService::shared().icon(QFileInfo(name).suffix()).pixmap(14, 14));
    icon_->setFixedSize(14, 14);
    header->addWidget(icon_);
    header->addWidget(filename_, 1);
    stack->addLayout(header);
    filename_->setText(name);
    path_->setText(OverviewPathText::folder(path));
    QFont small = path_->font();
    small.setPointSizeF(11);
    path_->setFont(small);
    path_->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(path_);
    description_->setText(QString::number(commits) + " commits");
    stack->addWidget(description_);
}

void TreemapTooltipView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    QColor background = palette().color(QPalette::Base);
    background.setAlphaF(0.9f);
    painter.fillPath(frame, background);
    painter.setPen(NamedColors::color(QStringLiteral("ControlBorderColor"), Theme::isDark(palette()))
                       .value_or(palette().color(QPalette::Mid)));
    painter.drawPath(frame);
    QFrame::paintEvent(event);
}

} // namespace krel
