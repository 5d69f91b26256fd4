/*
 * Maps a status letter to its icon, filling the whole table on the first request and answering
 * from it afterwards.
 */
#include "Appearance/FileStatusIconService.h"

#include "Appearance/Theme.h"

namespace krel {

FileStatusIconService& FileStatusIconService::shared()
{
    // Never deleted, so the icons are not destroyed during static destruction, when the
    // application object may be gone.
    static FileStatusIconService* service = new FileStatusIconService;
    return *service;
}

QIcon FileStatusIconService::icon(QChar status)
{
    if (cache_.isEmpty()) {
        const Theme& theme = Theme::shared();
        const std::pair<char, QString> table[] = {
            {'M', theme.resourceStatusEdit},   {'A', theme.resourceStatusAdd},
            {'D', theme.resourceStatusRemove}, {'!', theme.resourceStatusAdd},
            {'R', theme.resourceStatusRename}, {'C', theme.resourceStatusCopy},
            {'U', QStringLiteral("NSCaution")}, {'T', theme.resourceStatusTypeChange},
            {'?', theme.resourceStatusUnknown},
        };
        for (const auto& [letter, name] : table)
            cache_.insert(QChar(letter), Theme::image(name));
    }
    // A letter outside the table gets the icon of '?'.
    return cache_.value(status, cache_.value(QChar('?')));
}

} // namespace krel
