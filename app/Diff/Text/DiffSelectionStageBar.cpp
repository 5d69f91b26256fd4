/*
 * Lays out three buttons in a frame that is a child of the text view's viewport, and turns their
 * clicks into signals. Stage and Unstage send the same signal, so the receiver has to know which
 * is meant. The bar starts hidden.
 */
#include "Diff/Text/DiffSelectionStageBar.h"

#include "Diff/Text/CommitDiffTextView.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace krel {

DiffSelectionStageBar::DiffSelectionStageBar(CommitDiffTextView* textView)
    : QFrame(textView->viewport())
    , textView_(textView)
{
    setObjectName(QStringLiteral("DiffSelectionStageBar"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    // The bar is never under the pointer's I-beam.
    setCursor(Qt::ArrowCursor);
    // The layout has to exist before the first addButton, which adds to it, and fitWidth relies on
    // it being a box layout.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    stageButton_ = addButton(tr("Stage"), &DiffSelectionStageBar::toggleStageClicked);
    unstageButton_ = addButton(tr("Unstage"), &DiffSelectionStageBar::toggleStageClicked);
    discardButton_ = addButton(tr("Discard"), &DiffSelectionStageBar::discardClicked);
    hide();
}

CommitDiffTextView* DiffSelectionStageBar::textView() const { return textView_; }

void DiffSelectionStageBar::fitWidth(int available)
{
    // A pane narrower than the row would cut buttons off: stacked, each keeps its whole title.
    auto* box = static_cast<QBoxLayout*>(layout());
    // Measured side by side first each time; a stacked bar would otherwise pass the width test and
    // stay stacked after the pane grew.
    box->setDirection(QBoxLayout::LeftToRight);
    adjustSize();
    if (width() > available) {
        box->setDirection(QBoxLayout::TopToBottom);
        adjustSize();
    }
}

QToolButton* DiffSelectionStageBar::addButton(const QString& title, void (DiffSelectionStageBar::*clicked)())
{
    auto* button = new QToolButton(this);
    button->setText(title);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, clicked);
    return button;
}

} // namespace krel
