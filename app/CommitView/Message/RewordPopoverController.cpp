/*
 * Runs the window in which a commit's message is reworded, from placing it beside its anchor to
 * reporting the outcome. It changes no commit itself: it emits submitted or canceled, and the
 * message can be read back from the two fields. Each change of either field decides anew whether
 * the message may be submitted. While the window is in use a filter on the whole application sees
 * its key presses before the fields do; submitting, cancelling, hiding or destroying the window
 * removes it.
 */
#include "CommitView/Message/RewordPopoverController.h"

#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/Message/CommitMessage.h"
#include "platform/Gui/DesignConsts.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

RewordPopoverController::RewordPopoverController(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , messageTextView_(new CommitHeaderTextView)
    , messageDescriptionTextView_(new CommitDescriptionTextView)
    , cancelButton_(new QPushButton(tr("Cancel")))
    , submitButton_(new QPushButton(tr("Reword")))
    , problemLabel_(new QLabel)
{
    // Closing destroys the window, so whoever receives submitted has to read the message before
    // closing it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own, not a popup: screen readers reach only windows, and it keeps the keys
    // from the sheet beneath until it is done.
    setWindowTitle(tr("Reword Commit"));
    setWindowModality(Qt::WindowModal);
    messageTextView_->placeholder = tr("Subject");
    messageDescriptionTextView_->placeholder = tr("Description");
    messageTextView_->setAccessibleName(messageTextView_->placeholder);
    messageDescriptionTextView_->setAccessibleName(messageDescriptionTextView_->placeholder);
    messageTextView_->setLineWrapMode(QTextEdit::NoWrap);
    passFocusBetween(messageTextView_, messageDescriptionTextView_);
    connect(messageTextView_, &CommitHeaderTextView::pasteRequested, this, &RewordPopoverController::pasteIntoSubject);
    messageDescriptionTextView_->setShowWhenFirstResponderOnly(false);
    messageDescriptionTextView_->setFont(DesignConsts::messageEditorFont());
    messageDescriptionTextView_->setMinimumSize(460, 160);
    submitButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, &RewordPopoverController::cancelReword);
    connect(submitButton_, &QPushButton::clicked, this, &RewordPopoverController::submitReword);
    problemLabel_->setObjectName(QStringLiteral("rewordProblem"));
    problemLabel_->setWordWrap(true);
    problemLabel_->hide();
    connect(messageTextView_, &QTextEdit::textChanged, this, &RewordPopoverController::updateSubmitButton);
    connect(messageDescriptionTextView_, &QTextEdit::textChanged, this, &RewordPopoverController::updateSubmitButton);
    // Both fields are still empty, so this starts the submit button disabled.
    updateSubmitButton();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(submitButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageTextView_);
    layout->addWidget(messageDescriptionTextView_, 1);
    layout->addWidget(problemLabel_);
    layout->addLayout(buttons);
    setTabOrder(messageTextView_, messageDescriptionTextView_);

    // On the application rather than on the fields, so that Escape and Backtab are caught before
    // the subject's own key handling takes them.
    qApp->installEventFilter(this);
    keyDownMonitor_ = true;
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == PreferenceKey::pageGuideLinePosition.key || key == PreferenceKey::enableCommitSpellChecking.key)
            applyUserDefaults();
    });
    applyUserDefaults();
}

// For a window destroyed without having been submitted, cancelled or hidden; otherwise the filter
// is already gone.
RewordPopoverController::~RewordPopoverController()
{
    removeKeyDownMonitor();
}

void RewordPopoverController::updateSubmitButton()
{
    // git refuses an empty message and would leave the rebase stopped; a comment line it would drop.
    submitButton_->setEnabled(acceptsMessage());
    const bool comment = startsLineWithCommentCharacter();
    problemLabel_->setText(comment ? tr("git drops the lines that start with \"%1\" in this rebase: change them "
                                        "to reword.")
                                         .arg(*commentCharacter)
                                   : QString());
    problemLabel_->setVisible(comment);
}

void RewordPopoverController::applyUserDefaults()
{
    messageDescriptionTextView_->setPageGuideLinePosition(
        UserDefaults::standard().value(PreferenceKey::pageGuideLinePosition));
    messageTextView_->setContinuousSpellCheckingEnabled(
        UserDefaults::standard().value(PreferenceKey::enableCommitSpellChecking));
}

void RewordPopoverController::setMessage(const QString& message)
{
    const CommitMessage parts = CommitMessage::split(message);
    messageTextView_->setString(parts.subject);
    messageDescriptionTextView_->setPlainText(parts.description);
    // The comment character may have been set since the fields last changed.
    updateSubmitButton();
}

QString RewordPopoverController::message() const
{
    return CommitMessage{messageTextView_->string(), messageDescriptionTextView_->toPlainText()}.joined();
}

// Looks at the joined message, so both fields count. With "#" as the character, "Fix\n\n#12 done"
// is refused, while " #12 done" passes because the line starts with a space. Without a character
// set, no line is refused.
bool RewordPopoverController::startsLineWithCommentCharacter() const
{
    if (!commentCharacter)
        return false;
    const QStringList lines = message().split(u'\n');
    return std::any_of(lines.cbegin(), lines.cend(),
                       [this](const QString& line) { return line.startsWith(*commentCharacter); });
}

// Trimming makes a message of nothing but spaces and line feeds count as empty.
bool RewordPopoverController::acceptsMessage() const
{
    return !message().trimmed().isEmpty() && !startsLineWithCommentCharacter();
}

void RewordPopoverController::popUp(QWidget* anchor)
{
    // First, because the placement below needs the final width and height.
    adjustSize();
    QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // On a screen from 0 to 1919, a window 500 wide wanted at 1600 moves to 1419. The inner
        // max is for a window wider than the screen: std::clamp needs an upper bound that is not
        // below the lower one.
        position.setX(std::clamp(position.x(), available.left(), std::max(available.left(), available.right() - width())));
        // If the window does not fit below the anchor it goes above, its bottom at the anchor's
        // top: an anchor at 870 and a height of 300 give 570.
        if (position.y() + height() > available.bottom())
            position.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    move(position);
    messageTextView_->setFocus(Qt::ActiveWindowFocusReason);
    show();
    raise();
    activateWindow();
}

void RewordPopoverController::cancelReword()
{
    // The filter goes before the signal, so keys pressed while the receiver works no longer reach
    // this window's shortcuts.
    removeKeyDownMonitor();
    // Set before the emit: a receiver may close the window at once, and hideEvent() would then
    // cancel a second time.
    finished_ = true;
    emit canceled();
}

void RewordPopoverController::submitReword()
{
    // Asked again because the keyboard comes here straight from eventFilter(), past the disabled
    // button.
    if (!acceptsMessage())
        return;
    removeKeyDownMonitor();
    finished_ = true;
    emit submitted();
}

void RewordPopoverController::removeKeyDownMonitor()
{
    // Several ways of ending the window lead here one after another; the flag lets only the first
    // remove the filter.
    if (!keyDownMonitor_)
        return;
    qApp->removeEventFilter(this);
    keyDownMonitor_ = false;
}

bool RewordPopoverController::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees events for the whole application, so those for other windows are let
    // through. Objects that are not widgets are ruled out first, which the cast depends on.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        (watched != this && !isAncestorOf(static_cast<QWidget*>(watched))))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_Escape:
        cancelReword();
        return true;
    case Qt::Key_Return:
        // Plain Return goes on to the focused widget: the subject passes the focus to the
        // description, and the description takes a new line.
        if (!control)
            return false;
        submitReword();
        return true;
    case Qt::Key_Enter:
        submitReword();
        // The key is used up even when submitReword() refuses the message, so it never ends up in
        // the text.
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Two fields only: either direction goes to the other one.
        if (messageDescriptionTextView_->hasFocus())
            messageTextView_->setFocus(Qt::TabFocusReason);
        else
            messageDescriptionTextView_->setFocus(Qt::TabFocusReason);
        // Not passed on, so Tab types no tab character in the description. Pressed on a button, it
        // leads to the description.
        return true;
    default:
        return false;
    }
}

void RewordPopoverController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    removeKeyDownMonitor();
    // Closing the window is a cancel.
    if (!finished_)
        cancelReword();
}

// Takes a pasted message only when both fields are empty and it has both parts. Otherwise `taken`
// stays false and the text goes into the subject, so nothing typed in the description is replaced.
void RewordPopoverController::pasteIntoSubject(const QString& text, bool* taken)
{
    const CommitMessage parts = CommitMessage::split(text);
    if (!message().isEmpty() || parts.subject.isEmpty() || parts.description.isEmpty())
        return;
    messageTextView_->setString(parts.subject);
    messageDescriptionTextView_->setPlainText(parts.description);
    *taken = true;
}

} // namespace krel
