/*
 * Each edit by the user schedules a refresh, which asks the provider for completions of the whole
 * text and then opens, refills or closes a pop-up list. While the list is open the field filters
 * its own key events: arrows, Return and Escape drive the list, and other keys still reach the
 * line edit. Accepting a suggestion replaces a range of the text and schedules another refresh, so
 * the next completion can follow.
 */
#include "Widgets/AutoComplete/AutoCompleteTextField.h"

#include "Widgets/AutoComplete/AutoCompleteProvider.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"

#include <QKeyEvent>

namespace krel {

AutoCompleteTextField::AutoCompleteTextField(QWidget* parent)
    : ThemedTextField(parent)
    , refreshSuggestions_(0.05, [this] { updateSuggestions(); })
{
    // textEdited is not emitted for setText(), so text set by the program opens no list, and
    // apply() has to schedule its own refresh.
    connect(this, &QLineEdit::textEdited, this, [this] { refreshSuggestions_.schedule(); });
}

AutoCompleteTextField::~AutoCompleteTextField()
{
    // The pop-up is a child of the window, which may have deleted it already; the QPointer is then
    // null. Its signals are cut before the delete so that none reaches a half-destroyed field.
    if (controller_) {
        controller_->disconnect(this);
        delete controller_;
    }
}

void AutoCompleteTextField::updateSuggestions()
{
    ++refreshCount_;
    // Being edited: the field keeps its window's focus even while the pop-up comes and goes.
    if (window()->focusWidget() != this)
        return;
    const std::optional<AutoCompleteSuggestions> answer
        = autoCompleteProvider ? autoCompleteProvider->suggestions(text()) : std::nullopt;
    if (!answer || answer->suggestions.isEmpty()) {
        closeSuggestions();
        return;
    }
    const std::optional<QPoint> origin = dropdownOrigin(answer->dropdownPosition);
    if (!origin)
        return;
    suggestedText_ = text();
    showSuggestions(*answer, *origin);
}

std::optional<QPoint> AutoCompleteTextField::dropdownOrigin(int position) const
{
    if (position < 0 || position > text().size() || !window())
        return std::nullopt;
    // The cursor rectangle is the only laid-out position a line edit gives; the offset's
    // place is found from its distance to the cursor.
    const QRect cursor = cursorRect();
    const QFontMetrics metrics(font());
    // With `position` 7 and the cursor at 10, the shift is minus the width of characters 7 to 9,
    // so the point lies left of the cursor.
    const int shift
        = metrics.horizontalAdvance(text().left(position)) - metrics.horizontalAdvance(text().left(cursorPosition()));
    return mapToGlobal(QPoint(cursor.center().x() + shift, cursor.bottom()));
}

void AutoCompleteTextField::showSuggestions(const AutoCompleteSuggestions& suggestions, QPoint at)
{
    if (!controller_) {
        controller_ = new AutoCompleteWindowController(window());
        controller_->resize(std::max(160, width() / 2), controller_->height());
        // Kept while the field lives: destroying the window would hand the activation elsewhere.
        connect(controller_, &AutoCompleteWindowController::hidden, this, [this] { removeEventFilter(this); });
        connect(controller_, &AutoCompleteWindowController::rowClicked, this, [this](int row) {
            if (isShowingSuggestions() && row < controller_->suggestions().suggestions.size())
                apply(controller_->suggestions().suggestions.at(row));
        });
    }
    // Installed only as the list opens and removed by `hidden`, so the field filters its keys just
    // while the list shows.
    if (!isShowingSuggestions())
        installEventFilter(this);
    // The suggestions go in before the resize, which computes the height from their number.
    controller_->setSuggestions(suggestions);
    controller_->resizeToFitSuggestions();
    controller_->move(at);
    controller_->show();
}

void AutoCompleteTextField::closeSuggestions()
{
    if (isShowingSuggestions())
        controller_->close();
}

void AutoCompleteTextField::apply(const AutoCompleteSuggestion& suggestion)
{
    // For "feature/u", a suggestion of "ui/" for [8, 9) gives "feature/ui/". `suggestion` may
    // refer into the pop-up's own list, so closing must hide the pop-up and not destroy or empty
    // it before the text is built.
    const QString current = text();
    closeSuggestions();
    // Typing since the list was computed moved the text under the suggestion: drop it and
    // offer what fits the new text.
    if (current == suggestedText_ && suggestion.end <= current.size())
        setText(current.left(suggestion.start) + suggestion.string + current.mid(suggestion.end));
    refreshSuggestions_.schedule();
}

bool AutoCompleteTextField::eventFilter(QObject* watched, QEvent* event)
{
    // The field is its own event filter: true swallows the key before the line edit sees it, false
    // lets it through as usual.
    if (watched == this && event->type() == QEvent::KeyPress && isShowingSuggestions())
        return handleKeyDown(static_cast<QKeyEvent*>(event)->key());
    return ThemedTextField::eventFilter(watched, event);
}

bool AutoCompleteTextField::handleKeyDown(int key)
{
    const int count = int(controller_->suggestions().suggestions.size());
    const int selected = controller_->selectedRow();
    // The selection wraps round. With three rows, Down from row 2 or from no selection (-1) goes
    // to row 0, and Up from row 0 or from no selection goes to row 2.
    switch (key) {
    case Qt::Key_Down:
        controller_->selectSuggestion(selected >= 0 && selected + 1 < count ? selected + 1 : 0);
        return true;
    case Qt::Key_Up:
        controller_->selectSuggestion(selected > 0 ? selected - 1 : count - 1);
        return true;
    case Qt::Key_Return:
        // With no row selected nothing is applied, yet the key is still swallowed and the list
        // stays open.
        if (const auto suggestion = controller_->selectedSuggestion())
            apply(*suggestion);
        return true;
    case Qt::Key_Escape:
        closeSuggestions();
        return true;
    default:
        return false;
    }
}

bool AutoCompleteTextField::isShowingSuggestions() const
{
    return controller_ && controller_->isVisible();
}

} // namespace krel
