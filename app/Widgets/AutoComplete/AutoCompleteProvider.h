#pragma once

#include "Widgets/AutoComplete/AutoCompleteSuggestions.h"

#include <optional>

namespace krel {

// What an auto-completing field offers for its whole current text.
class AutoCompleteProvider {
public:
    virtual ~AutoCompleteProvider() = default;
    virtual std::optional<AutoCompleteSuggestions> suggestions(const QString& text) const = 0;
};

} // namespace krel
