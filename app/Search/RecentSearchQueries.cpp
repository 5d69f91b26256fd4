/*
 * Rebuilds the whole recent list on each change inside modify(), then saves the repository's
 * settings.
 */
#include "Search/RecentSearchQueries.h"

#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"

namespace krel {

QList<RevisionSearchQuery> RecentSearchQueries::prependingUnique(const QList<RevisionSearchQuery>& list,
                                                                 const RevisionSearchQuery& query, int limit)
{
    QList<RevisionSearchQuery> result{query};
    // Looking at the first `limit` old entries is enough, because the new query takes a place
    // itself. With a limit of 3 and the list A, B, C, adding B gives B, A, C, while adding D gives
    // D, A, B, C, which the cut below shortens to D, A, B.
    for (qsizetype i = 0; i < std::min<qsizetype>(list.size(), limit); ++i) {
        if (!(list[i] == query))
            result.append(list[i]);
    }
    return result.first(std::min<qsizetype>(result.size(), limit));
}

QList<RevisionSearchQuery> RecentSearchQueries::list(GitModule& module)
{
    return module.settings().values().recentRevisionSearchQueries;
}

void RecentSearchQueries::add(GitModule& module, const RevisionSearchQuery& query)
{
    module.settings().modify([&](RepositorySettings::Values& values) {
        values.recentRevisionSearchQueries = prependingUnique(values.recentRevisionSearchQueries, query, limit);
    });
    RepositorySettings::save(module);
}

void RecentSearchQueries::clear(GitModule& module)
{
    module.settings().modify([](RepositorySettings::Values& values) { values.recentRevisionSearchQueries.clear(); });
    RepositorySettings::save(module);
}

} // namespace krel
