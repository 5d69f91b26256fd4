/*
 * Shows one line of text, elided to the widget's width, whose links can be hovered and clicked.
 * Link offsets count in the full text, while drawing and hit testing work on the elided one. Both
 * therefore go through visibleText() and linkableLength() and lay the text out in the same font,
 * so that a click meets what was drawn. setText() drops the links, so setLinks() must be called
 * after it.
 */
#include "Controls/AttributedTextLine.h"

#include "Services/Theme.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QUrl>

namespace {

bool isWebUrl(const QUrl& url) { return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https"); }

} // namespace

AttributedTextLine::AttributedTextLine(Attributes attributes, QWidget* parent)
    : QWidget(parent)
    , attributes_(std::move(attributes))
{
    // Without tracking, Qt sends move events just while a button is held, and the cursor wouldn't
    // change on hovering.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AttributedTextLine::setText(const QString& text)
{
    text_ = text;
    links_.clear();
    unsetCursor();
    updateGeometry();
    update();
}

void AttributedTextLine::setLinks(QList<BugtrackerLink> links)
{
    links_ = std::move(links);
    update();
}

QString AttributedTextLine::visibleText() const
{
    return QFontMetricsF(attributes_.font).elidedText(text_, attributes_.lineBreakMode, width());
}

QSize AttributedTextLine::sizeHint() const
{
    const QFontMetricsF metrics(attributes_.font);
    // Rounded up, since a width cut from 80.4 to 80 would elide the text at its own preferred
    // size.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_))), int(std::ceil(metrics.height())));
}

QSize AttributedTextLine::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void AttributedTextLine::paintEvent(QPaintEvent*)
{
    const QString shown = visibleText();
    const qsizetype kept = linkableLength(shown);
    QList<QTextLayout::FormatRange> formats;
    for (const BugtrackerLink& link : links_) {
        if (link.start >= kept)
            continue;
        QTextCharFormat format;
        format.setForeground(Theme::shared().hyperlinkTextColor.color(palette()));
        format.setFontUnderline(true);
        // A link that runs into the cut is shortened: from 4 to 11 with 8 characters kept, it is
        // formatted from 4 with length 4.
        formats.append({int(link.start), int(std::min(link.end, kept) - link.start), format});
    }
    QTextLayout layout(shown, attributes_.font);
    layout.setFormats(formats);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QPainter painter(this);
    painter.setPen(attributes_.foregroundColor.color(palette()));
    const double top = (height() - QFontMetricsF(attributes_.font).height()) / 2;
    layout.draw(&painter, QPointF(0, top));
}

// Counts the leading characters of `shown` that have the same offset in the full text. A cut at
// the start or in the middle gives 0, which turns the links off.
qsizetype AttributedTextLine::linkableLength(const QString& shown) const
{
    if (shown == text_)
        return shown.size();
    // A cut at the tail keeps the text's start, so the links' offsets still hold before the "…".
    return attributes_.lineBreakMode == Qt::ElideRight ? shown.size() - 1 : 0;
}

// The result points into links_, so it holds until setText() or setLinks() replaces the list.
const BugtrackerLink* AttributedTextLine::linkAt(double x) const
{
    if (links_.isEmpty())
        return nullptr;
    const QString shown = visibleText();
    const qsizetype kept = linkableLength(shown);
    QTextLayout layout(shown, attributes_.font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const int position = line.xToCursor(x, QTextLine::CursorOnCharacter);
    if (position >= kept)
        return nullptr;
    for (const BugtrackerLink& link : links_)
        if (position >= link.start && position < link.end)
            return &link;
    return nullptr;
}

void AttributedTextLine::mouseMoveEvent(QMouseEvent* event)
{
    if (linkAt(event->position().x()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void AttributedTextLine::mousePressEvent(QMouseEvent* event)
{
    const BugtrackerLink* link = event->button() == Qt::LeftButton ? linkAt(event->position().x()) : nullptr;
    // Strict parsing makes a malformed address invalid, and no link gives an empty URL; both then
    // fail the web check and go to the base class.
    const QUrl url = link ? QUrl(link->url, QUrl::StrictMode) : QUrl();
    // Issue links come from repository rules: only web pages open.
    if (!isWebUrl(url)) {
        QWidget::mousePressEvent(event);
        return;
    }
    QDesktopServices::openUrl(url);
}
