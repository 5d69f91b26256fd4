#pragma once

#include <QList>
#include <QString>

namespace krel {

// One completion: accepting it replaces [start, end) of the text it was computed from.
struct AutoCompleteSuggestion {
    int start = 0;
    int end = 0;
    QString string;
    friend bool operator==(const AutoCompleteSuggestion&, const AutoCompleteSuggestion&) = default;
};

// The completions for one text, and the character offset under which the pop-up opens.
struct AutoCompleteSuggestions {
    int dropdownPosition = 0;
    QList<AutoCompleteSuggestion> suggestions;
};

} // namespace krel
