#pragma once

#include "Git/History/RevisionSearchQuery.h"
#include "GitValues/Sha.h"

#include <QSet>

// The search tab's current search and the commits it found.
struct RevisionSearch {
    RevisionSearchQuery query;
    QSet<Sha> matches;
};
