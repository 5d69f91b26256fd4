#pragma once

#include "Git/History/RevisionSearchQuery.h"

#include <QList>

class GitModule;

// The search tab's recent queries, kept in the repository's settings: newest first, no two
// equal, at most ten.
class RecentSearchQueries {
public:
    static constexpr int limit = 10;

    // `query` followed by the entries of `list` that differ from it, cut to `limit`.
    static QList<RevisionSearchQuery> prependingUnique(const QList<RevisionSearchQuery>& list,
                                                       const RevisionSearchQuery& query, int limit);

    static QList<RevisionSearchQuery> list(GitModule& module);
    // Both save the settings at once.
    static void add(GitModule& module, const RevisionSearchQuery& query);
    static void clear(GitModule& module);
};
