/*
 * Builds a small tooltip from a path and a commit count and paints its translucent, rounded frame.
 * The constructor fills the labels once, passing name and folder through a helper that makes long
 * runs wrappable. The size hint then measures those finished texts, and the layout turns the
 * chosen width into a height.
 */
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

#include <algorithm>

namespace krel {

namespace {

// Lines break at blanks, slashes and hyphens; a run longer than this without one gets invisible
// breaks, so that it wraps too.
constexpr qsizetype longestUnbroken = 24;

// A zero-width space goes in before the character that would make the run 25 long, and that
// character starts the next run. A word of 50 letters gets one before its 25th and one before its
// 49th letter.
QString breakable(const QString& text)
{
    QString result;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == u' ' || c == u'/' || c == u'-' ? 0 : run + 1;
        if (run > longestUnbroken) {
            result += QChar(0x200B);
            run = 1;
        }
        result += c;
    }
    return result;
}

void setWrappedText(QLabel* label, const QString& text)
{
    label->setWordWrap(true);
    label->setText(breakable(text));
    // The shown text may hold invisible breaks, so assistive tools are given the plain one.
    label->setAccessibleName(text);
}

} // namespace

TreemapTooltipView::TreemapTooltipView(const QString& path, int commits, QWidget* parent)
    : QFrame(parent), icon_(new QLabel(this)), filename_(new QLabel(this)), path_(new QLabel(this)),
      description_(new QLabel(this))
{
    // Mouse events pass through to what lies beneath, so the tooltip does not take the hover from
    // it.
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
    setWrappedText(filename_, name);
    setWrappedText(path_, OverviewPathText::folder(path));
    QFont small = path_->font();
    small.setPointSizeF(11);
    path_->setFont(small);
    path_->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(path_);
    description_->setText(QString::number(commits) + " commits");
    stack->addWidget(description_);
}

QSize TreemapTooltipView::sizeHint() const
{
    const auto lineWidth = [](const QLabel* label) { return label->fontMetrics().horizontalAdvance(label->text()) + 2; };
    const QMargins margins = layout()->contentsMargins();
    // Lines are measured unwrapped. A name 100 pixels wide makes the header 14 + 2 + 102 = 118,
    // and the margins make that 126.
    const int longest = std::max({icon_->width() + 2 + lineWidth(filename_), lineWidth(path_), lineWidth(description_)});
    const int width = std::min(margins.left() + longest + margins.right(), maximumWidth());
    return {width, layout()->totalHeightForWidth(width)};
}

void TreemapTooltipView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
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
