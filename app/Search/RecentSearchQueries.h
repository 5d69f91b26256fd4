#pragma once

#include "Git/History/RevisionSearchQuery.h"

#include <QList>

namespace krel {

class GitModule;

// The search tab's recent queries, kept in the repository's settings: newest first, no two
// equal, at most ten.
class RecentSearchQueries {
public:
    static constexpr int limit = 10;

    // `query` followed by the entries of `list` that differ from it, cut to `limit`.
    static QList<krel::RevisionSearchQuery> prependingUnique(const QList<krel::RevisionSearchQuery>& list,
                                                       const krel::RevisionSearchQuery& query, int limit);

    static QList<krel::RevisionSearchQuery> list(krel::GitModule& module);
    // Both save the settings at once.
    static void add(krel::GitModule& module, const krel::RevisionSearchQuery& query);
    static void clear(krel::GitModule& module);
};

} // namespace krel
