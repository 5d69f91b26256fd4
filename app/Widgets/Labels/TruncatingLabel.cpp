/*
 * Keeps the full text apart from the shown one and cuts it afresh to the current width on each
 * text change or resize.
 */
#include "Widgets/Labels/TruncatingLabel.h"

namespace krel {

TruncatingLabel::TruncatingLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent)
    , mode_(mode)
{
    setTextFormat(Qt::PlainText);
    // A layout then disregards the text's width and gives the label what room there is.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void TruncatingLabel::setFullText(const QString& text)
{
    fullText_ = text;
    setToolTip(text);
    elide();
}

QSize TruncatingLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void TruncatingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void TruncatingLabel::elide() { setText(fontMetrics().elidedText(fullText_, mode_, std::max(0, width()))); }

} // namespace krel
