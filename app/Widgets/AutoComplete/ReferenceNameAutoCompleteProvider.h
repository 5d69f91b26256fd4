#pragma once

#include "Git/Refs/Reference.h"
#include "Widgets/AutoComplete/AutoCompleteProvider.h"

#include <QStringList>

namespace krel {

// Completes the folder part of a new branch or tag name ("feature/", then "ui/") from the folders
// of existing branch and tag names, one folder level at a time.
class ReferenceNameAutoCompleteProvider : public AutoCompleteProvider {
public:
    explicit ReferenceNameAutoCompleteProvider(const QList<krel::ReferencePtr>& references);

    // The folders of local branches, remote branches (without the remote) and tags, first seen first.
    static QStringList names(const QList<krel::ReferencePtr>& references);
    std::optional<AutoCompleteSuggestions> suggestions(const QString& text) const override;

    const QStringList& autoCompleteSource() const { return autoCompleteSource_; }

private:
    QStringList autoCompleteSource_;
    QStringList lowerCaseSource_;
};

} // namespace krel
