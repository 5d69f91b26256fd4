/*
 * Turns a flat list of repositories into the rows a list view shows. The filter is applied first,
 * so an owner with no match gets no header; starred rows are then returned as they come, while the
 * others are collected per owner and written out as a header followed by its repositories.
 */
#include "Accounts/Repositories/RemoteRepositoryItems.h"

#include <map>

namespace krel::RemoteRepositoryItems {

QList<RemoteRepositoryItem> build(const QList<GitServiceRepository>& repositories, const QString& filter, bool starred)
{
    const QString needle = filter.trimmed();
    const auto passes = [&](const GitServiceRepository& repository) {
        return needle.isEmpty() || repository.name.contains(needle, Qt::CaseInsensitive)
               || repository.owner.contains(needle, Qt::CaseInsensitive);
    };
    QList<RemoteRepositoryItem> items;
    if (starred) {
        for (const GitServiceRepository& repository : repositories)
            if (passes(repository))
                items.append({repository, std::nullopt, std::nullopt});
        return items;
    }
    // Composed text compared by code point: upper-case Latin letters sort before lower-case ones.
    std::map<std::u32string, std::pair<QString, QList<const GitServiceRepository*>>> groups;
    for (const GitServiceRepository& repository : repositories) {
        if (!passes(repository))
            continue;
        const QList<uint> codePoints = repository.owner.normalized(QString::NormalizationForm_C).toUcs4();
        auto& group = groups[std::u32string(codePoints.begin(), codePoints.end())];
        // Spellings that differ only in Unicode composition share one key; the header takes the
        // last one met.
        group.first = repository.owner;
        group.second.append(&repository);
    }
    for (const auto& [key, group] : groups) {
        // A group is created together with its first repository, so front() has an element, and
        // its avatar stands for the group.
        items.append({std::nullopt, group.first, group.second.front()->ownerAvatarUrl});
        for (const GitServiceRepository* repository : group.second)
            items.append({*repository, std::nullopt, std::nullopt});
    }
    return items;
}

} // namespace krel::RemoteRepositoryItems
