#pragma once

#include "GitValues/Sha.h"

#include <QSet>
#include <QString>

// The revision list's in-place search: the text as typed (not trimmed) and the commits that
// matched it.
struct RevisionContextSearch {
    QString searchString;
    QSet<Sha> matches;
};
