/*
 * Picks submodules out of the stored list by path, as copies.
 */
#include "Git/Repository/SubmoduleStorage.h"

#include <algorithm>

namespace krel {

std::vector<Submodule> SubmoduleStorage::submodulesWithPaths(const QStringList& paths) const
{
    std::vector<Submodule> found;
    for (const QString& path : paths) {
        // The match is exact, including case; a path given twice yields its submodule twice.
        const auto it = std::find_if(items.begin(), items.end(), [&](const Submodule& item) { return item.path == path; });
        if (it != items.end())
            found.push_back(*it);
    }
    return found;
}

} // namespace krel
