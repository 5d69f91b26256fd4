/*
 * Gives the subject field its behaviour: a live count of the characters left, a height that
 * follows the text, and keys and pastes offered to the owner before the text sees them. A change
 * of the document updates the label, then asks the layout for a new size. The signals that carry a
 * bool pointer want their answer during the emit, so receivers have to be connected directly, on
 * the same thread. The free function at the end ties the subject to a description field, so that
 * the focus passes between the two.
 */
#include "CommitView/Message/CommitHeaderTextView.h"

#include "Appearance/Theme.h"
#include "CommitView/Message/CommitDescriptionTextView.h"
#include "platform/Gui/SpellCheckHighlighter.h"
#include "platform/UserDefaults.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace krel {

namespace {
constexpr int counterInset = 20;

// Counts grapheme clusters, not UTF-16 units: an "e" followed by a combining accent is 1 here,
// where size() gives 2. The finder starts at 0 and answers -1 past the last boundary, which ends
// the loop, so empty text gives 0.
int userPerceivedLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QColor systemRedColor(const QPalette& palette)
{
    return Theme::isDark(palette) ? QColor(255, 69, 58) : QColor(255, 59, 48);
}
} // namespace

CommitHeaderTextView::CommitHeaderTextView(QWidget* parent)
    : PlaceHolderTextView(parent)
    , characterCountTextField_(new QLabel(this))
{
    QFont counterFont = font();
    counterFont.setPixelSize(11);
    counterFont.setWeight(QFont::Normal);
    characterCountTextField_->setFont(counterFont);
    characterCountTextField_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Clicks on the counter pass through to the field.
    characterCountTextField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    characterCountTextField_->hide();
    QFont subjectFont = font();
    subjectFont.setPixelSize(14);
    setFont(subjectFont);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reserves the right margin before anything is typed, so that the first character does not
    // narrow the text area.
    placeCounter();
    // sizeHint() depends on the document's height and the Fixed vertical policy holds the field to
    // that hint, so a change of text has to announce a new size.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        updateCharacterCount();
        updateGeometry();
    });
}

void CommitHeaderTextView::setString(const QString& text)
{
    setPlainText(text); // the counter follows every change of the text
}

// With limits of 50 and 72, 48 characters show "2" in the tertiary colour, 60 show "-10" in the
// secondary one and 73 show "-23" in red. Empty text hides the label but leaves its margin in
// place.
void CommitHeaderTextView::updateCharacterCount()
{
    const int length = userPerceivedLength(toPlainText());
    if (length == 0) {
        characterCountTextField_->hide();
        return;
    }
    const int low = UserDefaults::standard().value(PreferenceKey::commitSubjectLimitLow);
    const int high = UserDefaults::standard().value(PreferenceKey::commitSubjectLimitHigh);
    const QColor color = length <= low ? Theme::shared().tertiaryLabelColor.color(palette())
        : length <= high              ? Theme::shared().secondaryLabelColor.color(palette())
                                      : systemRedColor(palette());
    QPalette counterPalette = characterCountTextField_->palette();
    counterPalette.setColor(QPalette::WindowText, color);
    characterCountTextField_->setPalette(counterPalette);
    characterCountTextField_->setText(QString::number(low - length));
    // After setText(), because the width is measured from the label's text.
    placeCounter();
    characterCountTextField_->setToolTip(
        tr("The recommended subject line should be %1 characters or less").arg(low));
    characterCountTextField_->show();
}

void CommitHeaderTextView::setContinuousSpellCheckingEnabled(bool enabled)
{
    // The highlighter's existence is the "on" state. A second one made here would leave no pointer
    // to delete the first by.
    if (enabled == isContinuousSpellCheckingEnabled())
        return;
    if (enabled) {
        spellChecker_ = new SpellCheckHighlighter(document());
    } else {
        // Deleting the highlighter takes its underlines away.
        delete spellChecker_;
        spellChecker_ = nullptr;
    }
}

QSize CommitHeaderTextView::sizeHint() const
{
    // As tall as the subject's lines, so that a wrapped subject shows whole; a pasted page of
    // text scrolls within four lines instead of squeezing the diff above it.
    constexpr int mostLines = 4;
    // The division drops a part line: with a margin of 4 and a line spacing of 17, a document 42
    // high gives 34 / 17 = 2 lines, and a hint of 2 * 17 + 8 + 2 = 44.
    const int lines = std::clamp(qRound(document()->size().height() - 2 * document()->documentMargin()) /
                                     qMax(1, fontMetrics().lineSpacing()),
                                 1, mostLines);
    const int height = lines * fontMetrics().lineSpacing() + 2 * qRound(document()->documentMargin()) + 2;
    return {PlaceHolderTextView::sizeHint().width(), height};
}

bool CommitHeaderTextView::event(QEvent* event)
{
    const bool handled = PlaceHolderTextView::event(event);
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        painter.setPen(QPen(Theme::shared().separatorColor.color(palette()), 1.5));
        // Half the pen's width above the bottom edge, so that the whole 1.5 stays inside the
        // widget.
        painter.drawLine(QPointF(0, height() - 0.75), QPointF(width(), height() - 0.75));
    }
    return handled;
}

void CommitHeaderTextView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit returnPressed();
        return;
    case Qt::Key_Escape:
        // The event stays accepted, so Escape does not travel on to the parent widgets.
        return;
    case Qt::Key_Backtab:
        focusKeyView(false);
        return;
    case Qt::Key_Up:
        // With Shift or another modifier the key goes to the text, so selecting by keyboard still
        // works.
        if (event->modifiers() == Qt::NoModifier) {
            bool used = false;
            emit verticalMoveRequested(true, &used);
            return;
        }
        break;
    case Qt::Key_Down:
        if (event->modifiers() == Qt::NoModifier) {
            bool used = false;
            emit verticalMoveRequested(false, &used);
            // A key that no receiver takes goes on to move the cursor in a wrapped subject.
            if (used)
                return;
        }
        break;
    default:
        break;
    }
    PlaceHolderTextView::keyPressEvent(event);
}

// QTextEdit sends pastes and drops alike through here; dropping_ tells them apart.
void CommitHeaderTextView::insertFromMimeData(const QMimeData* source)
{
    if (!dropping_ && source->hasText()) {
        bool taken = false;
        emit pasteRequested(source->text(), &taken);
        if (taken)
            return;
    }
    PlaceHolderTextView::insertFromMimeData(source);
}

void CommitHeaderTextView::dropEvent(QDropEvent* event)
{
    // A drop is not a paste: its text goes where it lands.
    dropping_ = true;
    // Calls insertFromMimeData() before it returns, so the flag has to be set around this call.
    PlaceHolderTextView::dropEvent(event);
    dropping_ = false;
}

void CommitHeaderTextView::resizeEvent(QResizeEvent* event)
{
    PlaceHolderTextView::resizeEvent(event);
    placeCounter();
}

void CommitHeaderTextView::placeCounter()
{
    // As wide as its count with the sign, at least as wide as a short one, so that the text
    // does not move at every keystroke; the text stops beside it, never under it.
    const QFontMetrics metrics(characterCountTextField_->font());
    const int width = std::max(metrics.horizontalAdvance(QStringLiteral("-99")),
                               metrics.horizontalAdvance(characterCountTextField_->text())) + 4;
    characterCountTextField_->setGeometry(this->width() - counterInset - width, 3, width, height());
    // New margins resize the viewport, and that comes back here through resizeEvent(); the
    // comparison ends the round.
    if (viewportMargins().right() != width + counterInset)
        setViewportMargins(0, 0, width + counterInset, 0);
}

void passFocusBetween(CommitHeaderTextView* subject, CommitDescriptionTextView* description)
{
    // The receiving field is the context object, so each connection ends when either field is
    // destroyed.
    QObject::connect(subject, &CommitHeaderTextView::returnPressed, description,
                     [description] { description->setFocus(Qt::OtherFocusReason); });
    // The signal comes before the key is handled: the Backspace that deletes the last character
    // stays in the description, and the next one moves the focus.
    QObject::connect(description, &CommitDescriptionTextView::backspacePressed, subject, [subject, description] {
        if (description->toPlainText().isEmpty())
            subject->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace krel
