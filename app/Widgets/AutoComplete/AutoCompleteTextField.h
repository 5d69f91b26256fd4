#pragma once

#include "Widgets/TextFields/ThemedTextField.h"
#include "platform/DelayedAction.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace krel {

class AutoCompleteProvider;
class AutoCompleteWindowController;
struct AutoCompleteSuggestion;
struct AutoCompleteSuggestions;

// A one-line field that offers completions in a list under the text once typing pauses; arrows,
// Return and clicks pick one, Escape closes the list.
class AutoCompleteTextField : public ThemedTextField {
    Q_OBJECT
public:
    explicit AutoCompleteTextField(QWidget* parent = nullptr);
    ~AutoCompleteTextField() override;

    std::shared_ptr<const AutoCompleteProvider> autoCompleteProvider;

    // The suggestion window while it is open, else null.
    AutoCompleteWindowController* autoCompleteWindowController() const
    {
        return isShowingSuggestions() ? controller_.data() : nullptr;
    }
    // The global point under character offset `position`: the bottom of the text line there.
    std::optional<QPoint> dropdownOrigin(int position) const;
    // Runs at once what the pause after typing runs.
    void updateSuggestions();
    bool isRefreshPending() const { return refreshSuggestions_.isPending(); }
    int refreshCount() const { return refreshCount_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSuggestions(const AutoCompleteSuggestions& suggestions, QPoint at);
    void closeSuggestions();
    void apply(const AutoCompleteSuggestion& suggestion);
    bool handleKeyDown(int key);
    bool isShowingSuggestions() const;

    krel::DelayedAction<void> refreshSuggestions_;
    QPointer<AutoCompleteWindowController> controller_;
    // The text the open list was computed from: a suggestion only fits that text.
    QString suggestedText_;
    int refreshCount_ = 0;
};

} // namespace krel
