#pragma once

#include "Git/History/RevisionSearchQuery.h"
#include "GitValues/Sha.h"

#include <QSet>

namespace krel {

// The search tab's current search and the commits it found.
struct RevisionSearch {
    krel::RevisionSearchQuery query;
    QSet<krel::Sha> matches;
};

} // namespace krel
