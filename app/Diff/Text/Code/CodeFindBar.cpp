/*
 * Searches the text of a code view, ignoring case, and steps through the matches. Editing the
 * field runs search(), which collects the start offsets of the matches, hands them to the view for
 * marking and selects the one nearest after the selection. The view's selection therefore decides
 * where a search continues, while `current_` indexes the selected match and is -1 when there is
 * none. Keys arrive through handleKey(), or through the event filter while the field has focus,
 * and both lead to the same open, step and close functions.
 */
#include "Diff/Text/Code/CodeFindBar.h"

#include "Diff/Text/Code/CodeTextView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace krel {

CodeFindBar::CodeFindBar(CodeTextView* view)
    : QWidget(view)
    , view_(view)
    , field_(new QLineEdit(this))
    , countLabel_(new QLabel(this))
    , previousButton_(new QToolButton(this))
    , nextButton_(new QToolButton(this))
    , doneButton_(new QPushButton(tr("Done"), this))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(4);
    field_->setPlaceholderText(tr("Find"));
    field_->setAccessibleName(tr("Find"));
    field_->setClearButtonEnabled(true);
    previousButton_->setArrowType(Qt::UpArrow);
    previousButton_->setToolTip(tr("Previous"));
    previousButton_->setAccessibleName(tr("Previous"));
    nextButton_->setArrowType(Qt::DownArrow);
    nextButton_->setToolTip(tr("Next"));
    nextButton_->setAccessibleName(tr("Next"));
    countLabel_->setAccessibleName(tr("Matches"));
    layout->addWidget(field_, 1);
    layout->addWidget(countLabel_);
    layout->addWidget(previousButton_);
    layout->addWidget(nextButton_);
    layout->addWidget(doneButton_);
    field_->installEventFilter(this);
    // textEdited reports the user's edits but not text set by code, so filling the field that way
    // starts no search.
    connect(field_, &QLineEdit::textEdited, this, &CodeFindBar::search);
    // A field emptied by code still has to drop its old matches from the view.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            search();
    });
    connect(previousButton_, &QToolButton::clicked, this, &CodeFindBar::findPrevious);
    connect(nextButton_, &QToolButton::clicked, this, &CodeFindBar::findNext);
    connect(doneButton_, &QPushButton::clicked, this, &CodeFindBar::close);
    hide();
}

void CodeFindBar::open()
{
    // On a bar that is already open the matches and the current one stay; only the focus and the
    // field's selection change.
    if (!isOpen()) {
        show();
        emit openChanged();
        search();
    }
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void CodeFindBar::close()
{
    if (!isOpen())
        return;
    hide();
    // The query stays in the field, so that step() can resume with it later; the matches are
    // collected again on reopening.
    matches_.clear();
    current_ = -1;
    view_->setFindMatches({}, 0);
    view_->setFocus(Qt::OtherFocusReason);
    emit openChanged();
}

void CodeFindBar::findNext() { step(1); }

void CodeFindBar::findPrevious() { step(-1); }

// `direction` is 1 or -1. With no query there is nothing to step through, so the bar opens for
// typing instead.
void CodeFindBar::step(int direction)
{
    if (field_->text().isEmpty()) {
        open();
        return;
    }
    if (!isOpen()) {
        // Back with the last query: on from the match still selected, or from wherever the user went.
        const auto [start, end] = view_->selectedRange();
        // The selection is read before this point because search() selects a match and so replaces
        // it.
        show();
        emit openChanged();
        search();
        // True when the old selection is exactly the match found again, as with a four-letter
        // query and a selection from 120 to 124. Going forward from elsewhere, search() has
        // already selected the next match, so a further step would skip it. Going backward, the
        // step below leads from that match to the one before.
        const bool onMatch = current_ >= 0 && matches_[size_t(current_)] == start && end - start == field_->text().size();
        if (direction > 0 && !onMatch)
            return;
    }
    if (matches_.empty())
        return;
    const int count = int(matches_.size());
    // Adding `count` keeps the remainder from going negative: with five matches, back from index 0
    // gives (0 - 1 + 5) % 5 = 4, and forward from 4 gives 0.
    select((current_ + direction + count) % count);
}

void CodeFindBar::search()
{
    collectMatches();
    if (!matches_.empty()) {
        // Typing on keeps the match it has, and otherwise goes on from the selection.
        const qsizetype from = view_->selectedRange().first;
        // The binary search relies on the ascending order that collectMatches() produces. For
        // matches at 10, 40 and 90, a selection starting at 40 keeps index 1, and one starting at
        // 95 wraps to index 0.
        const auto next = std::lower_bound(matches_.begin(), matches_.end(), from);
        select(next == matches_.end() ? 0 : int(next - matches_.begin()));
    }
}

// Matches do not overlap, because each search goes on behind the previous match: "aa" in "aaaa" is
// found at 0 and 2.
void CodeFindBar::collectMatches()
{
    const QString query = field_->text();
    const QString& text = view_->text();
    matches_.clear();
    current_ = -1;
    // An empty query would be found at the same place over and over, and the loop would not end.
    if (!query.isEmpty())
        for (qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(query, at + query.size(), Qt::CaseInsensitive))
            matches_.push_back(at);
    // Also called with no matches, which removes the marks of the previous query.
    view_->setFindMatches(matches_, query.size());
    updateCount();
}

// `index` must be valid in `matches_`. The match's end follows from the field's text, so the
// matches must have been collected for that same text.
void CodeFindBar::select(int index)
{
    current_ = index;
    const qsizetype start = matches_[size_t(index)];
    view_->setSelection(start, start + field_->text().size());
    view_->revealCharacter(start);
    updateCount();
}

// `current_` counts from 0 and the label from 1, so index 0 of seven matches reads "1 of 7". The
// form without a position applies after collecting, before a match is selected.
void CodeFindBar::updateCount()
{
    if (field_->text().isEmpty())
        countLabel_->clear();
    else if (matches_.empty())
        countLabel_->setText(tr("No matches"));
    else if (current_ < 0)
        countLabel_->setText(matches_.size() == 1 ? tr("1 match") : tr("%1 matches").arg(matches_.size()));
    else
        countLabel_->setText(tr("%1 of %2").arg(current_ + 1).arg(matches_.size()));
}

bool CodeFindBar::isFindKey(const QKeyCombination& key)
{
    const QKeySequence sequence(key);
    return sequence.matches(QKeySequence::Find) == QKeySequence::ExactMatch ||
        sequence.matches(QKeySequence::FindNext) == QKeySequence::ExactMatch ||
        sequence.matches(QKeySequence::FindPrevious) == QKeySequence::ExactMatch;
}

// Returns whether the key was used, so that the caller can pass on the others. Escape counts only
// while the bar is open. Matching against the standard keys follows the platform's own bindings.
bool CodeFindBar::handleKey(const QKeyCombination& key)
{
    const QKeySequence sequence(key);
    if (sequence.matches(QKeySequence::Find) == QKeySequence::ExactMatch)
        open();
    else if (sequence.matches(QKeySequence::FindNext) == QKeySequence::ExactMatch)
        findNext();
    else if (sequence.matches(QKeySequence::FindPrevious) == QKeySequence::ExactMatch)
        findPrevious();
    else if (key.key() == Qt::Key_Escape && isOpen())
        close();
    else
        return false;
    return true;
}

bool CodeFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_)
        return QWidget::eventFilter(watched, event);
    auto* key = dynamic_cast<QKeyEvent*>(event);
    if (!key)
        return false;
    const QKeyCombination combination = key->keyCombination();
    const bool ours = isFindKey(combination) || combination.key() == Qt::Key_Escape;
    // Qt asks with this event before it triggers a shortcut; accepting it makes the key arrive as
    // an ordinary key press, which is handled below.
    if (event->type() == QEvent::ShortcutOverride && ours) {
        // Ahead of the window's own Find and of the dialog's Escape.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // Return and the keypad's Enter step forward, or backward with Shift.
    if (combination.key() == Qt::Key_Return || combination.key() == Qt::Key_Enter) {
        if (combination.keyboardModifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
        return true;
    }
    // For other keys this is false, so they reach the field as normal typing.
    return ours && handleKey(combination);
}

} // namespace krel
