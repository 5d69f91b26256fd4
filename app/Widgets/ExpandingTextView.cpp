/*
 * Keeps the view's fixed height equal to that of its laid-out text. Changed contents and resizes
 * both lead to textHeight, which wraps the document at the viewport's width and measures it.
 */
#include "Widgets/ExpandingTextView.h"

#include <QTextDocument>

#include <cmath>

ExpandingTextView::ExpandingTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        setFixedHeight(textHeight());
        updateGeometry();
    });
}

int ExpandingTextView::textHeight() const
{
    QTextDocument* doc = document();
    // The height depends on where lines wrap, so the width must be set before the size is read.
    doc->setTextWidth(viewport()->width());
    return int(std::ceil(doc->size().height())) + frameWidth() * 2;
}

QSize ExpandingTextView::sizeHint() const { return QSize(QTextEdit::sizeHint().width(), textHeight()); }

void ExpandingTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    const int height = textHeight();
    // Setting the height resizes again; the comparison ends that round once the height fits.
    if (height != this->height())
        setFixedHeight(height);
}
