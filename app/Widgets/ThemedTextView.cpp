#include "Widgets/ThemedTextView.h"

#include "Widgets/ThemedView.h"

#include <QEvent>
#include <QGuiApplication>

ThemedTextView::ThemedTextView(QWidget* parent)
    : QTextEdit(parent)
{
    applyBackground();
}

void ThemedTextView::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !applying_)
        applyBackground();
}

void ThemedTextView::applyBackground()
{
    applying_ = true; // setting the palette sends another change
    // From the inherited palette: our own Base is the previous result.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QGuiApplication::palette();
    QPalette p = palette();
    p.setColor(QPalette::Base, ThemedView::backgroundColor(inherited));
    setPalette(p);
    applying_ = false;
}
