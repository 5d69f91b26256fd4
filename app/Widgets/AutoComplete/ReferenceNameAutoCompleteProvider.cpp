/*
 * The folders of the reference names are collected once, at construction, and later matched by
 * prefix against the typed text without regard to case. A match contributes only its path
 * component at the level being typed. The two source lists run in parallel: one index means the
 * same folder in both, as written in one and in lower case in the other.
 */
#include "Widgets/AutoComplete/ReferenceNameAutoCompleteProvider.h"

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"

#include <QSet>

namespace krel {

ReferenceNameAutoCompleteProvider::ReferenceNameAutoCompleteProvider(const QList<ReferencePtr>& references)
    : autoCompleteSource_(names(references))
{
    lowerCaseSource_.reserve(autoCompleteSource_.size());
    for (const QString& folder : autoCompleteSource_)
        lowerCaseSource_.append(folder.toLower());
}

QStringList ReferenceNameAutoCompleteProvider::names(const QList<ReferencePtr>& references)
{
    QStringList folders;
    QSet<QString> seen;
    for (const ReferencePtr& reference : references) {
        QString name;
        if (const auto* remote = dynamic_cast<const RemoteBranch*>(reference.get()))
            name = remote->shortName();
        else if (dynamic_cast<const LocalBranch*>(reference.get()) || dynamic_cast<const Tag*>(reference.get()))
            name = reference->name();
        else
            continue;
        // "feature/ui/menu" gives the folder "feature/ui"; a name without a slash lies in no
        // folder and adds nothing.
        const qsizetype slash = name.lastIndexOf(u'/');
        if (slash < 0)
            continue;
        QString folder = name.left(slash);
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders.append(std::move(folder));
        }
    }
    return folders;
}

std::optional<AutoCompleteSuggestions> ReferenceNameAutoCompleteProvider::suggestions(const QString& text) const
{
    if (text.isEmpty())
        return std::nullopt;
    // The number of slashes is the level being typed. "feature/u" has one, so the folder
    // "feature/ui" yields its component 1, "ui/", to replace [8, 9), and the pop-up opens under
    // offset 7.
    const int depth = int(text.count(u'/'));
    const qsizetype lastSlash = text.lastIndexOf(u'/');
    AutoCompleteSuggestions result;
    result.dropdownPosition = lastSlash < 0 ? 0 : int(lastSlash);
    const int start = lastSlash < 0 ? 0 : int(lastSlash) + 1;
    const QString typed = text.toLower();
    for (qsizetype i = 0; i < autoCompleteSource_.size(); ++i) {
        if (!lowerCaseSource_.at(i).startsWith(typed))
            continue;
        const QString component = autoCompleteSource_.at(i).section(u'/', depth, depth) + u'/';
        // Folders below the same parent repeat its component: "feature/ui" and "feature/ui/icons"
        // both yield "ui/" for "feature/u".
        const bool known = std::any_of(result.suggestions.cbegin(), result.suggestions.cend(),
            [&](const auto& suggestion) { return suggestion.string == component; });
        if (!known)
            result.suggestions.append({ start, int(text.size()), component });
    }
    // May hold no suggestions; the field then closes its list, as it does for no answer.
    return result;
}

} // namespace krel
