#pragma once

#include "Widgets/AutoComplete/AutoCompleteSuggestions.h"

#include <QFrame>

#include <optional>

namespace krel {

class InputEventHandlerTableView;

// The frameless list of suggestions under an auto-completing field. It never takes the focus:
// the field keeps the keyboard and drives the selection.
class AutoCompleteWindowController : public QFrame {
    Q_OBJECT
public:
    explicit AutoCompleteWindowController(QWidget* parent);

    const AutoCompleteSuggestions& suggestions() const { return suggestions_; }
    void setSuggestions(AutoCompleteSuggestions suggestions);
    std::optional<AutoCompleteSuggestion> selectedSuggestion() const;
    int selectedRow() const;
    // False, selection untouched, for a row outside the list.
    bool selectSuggestion(int row);
    // Five rows at most; longer lists scroll.
    void resizeToFitSuggestions();

    InputEventHandlerTableView* tableView() const { return tableView_; }

signals:
    void hidden();
    void rowClicked(int row);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    AutoCompleteSuggestions suggestions_;
    InputEventHandlerTableView* tableView_;
};

} // namespace krel
