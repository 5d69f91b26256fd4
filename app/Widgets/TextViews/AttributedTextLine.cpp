/*
 * Draws one line of text with underlined links and opens a link's page on a left click. Painting,
 * hit testing and the visible text all go through shown(), which turns the links into format
 * ranges and cuts the text to the current width, so a click is judged against the same cut as the
 * one drawn. Nothing is cached: a resize or a new link list takes effect at the next call. Since
 * setText() drops the links, setLinks() has to come after it.
 */
#include "Widgets/TextViews/AttributedTextLine.h"

#include "Appearance/Theme.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QUrl>

namespace krel {

namespace {

// An empty QUrl is not valid, so a press that hits no link fails here too.
bool isWebUrl(const QUrl& url) { return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https"); }

} // namespace

AttributedTextLine::AttributedTextLine(Attributes attributes, QWidget* parent)
    : QWidget(parent)
    , attributes_(std::move(attributes))
{
    // Without tracking, move events arrive only while a button is held, and the hand cursor would
    // not appear on plain hovering.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AttributedTextLine::setText(const QString& text)
{
    text_ = text;
    links_.clear();
    // The hand may still be showing for a link that is now gone; otherwise it would stay until the
    // next mouse move.
    unsetCursor();
    updateGeometry();
    update();
}

void AttributedTextLine::setLinks(QList<BugtrackerLink> links)
{
    links_ = std::move(links);
    update();
}

DecoratedText AttributedTextLine::shown() const
{
    QList<QTextLayout::FormatRange> formats;
    for (const BugtrackerLink& link : links_) {
        QTextCharFormat format;
        format.setForeground(Theme::shared().hyperlinkTextColor.color(palette()));
        format.setFontUnderline(true);
        // Links store an exclusive end, format ranges a length: a link from 4 to 10 becomes start
        // 4, length 6.
        formats.append({int(link.start), int(link.end - link.start), format});
    }
    return DecoratedText(text_, std::move(formats)).elided(width(), attributes_.font);
}

QString AttributedTextLine::visibleText() const { return shown().text(); }

QSize AttributedTextLine::sizeHint() const
{
    const QFontMetricsF metrics(attributes_.font);
    // Measures the full text, not the cut one, and rounds up so that a fractional width does not
    // cause a cut.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_))), int(std::ceil(metrics.height())));
}

// Width 0 lets a layout squeeze the line below its full text; the tail is then cut.
QSize AttributedTextLine::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void AttributedTextLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    shown().paint(painter, rect(), attributes_.font, attributes_.foregroundColor.color(palette()));
}

// The result points into links_, so it holds only until the links are next replaced.
const BugtrackerLink* AttributedTextLine::linkAt(double x) const
{
    if (links_.isEmpty())
        return nullptr;
    const DecoratedText line = shown();
    QTextLayout layout(line.text(), attributes_.font);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    // The text is drawn from the widget's left edge, so x needs no offset before it is turned into
    // a character index.
    const int position = textLine.xToCursor(x, QTextLine::CursorOnCharacter);
    // Links end where the cut begins: the "…" links to nothing.
    for (const auto& range : line.formats())
        if (position >= range.start && position < range.start + range.length)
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
    const QUrl url = link ? QUrl(link->url, QUrl::StrictMode) : QUrl();
    // Issue links come from repository rules: only web pages open.
    if (!isWebUrl(url)) {
        QWidget::mousePressEvent(event);
        return;
    }
    QDesktopServices::openUrl(url);
}

} // namespace krel
