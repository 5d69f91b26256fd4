#pragma once

#include "GitValues/Sha.h"

#include <QSet>
#include <QString>

namespace krel {

// The revision list's in-place search: the text as typed (not trimmed) and the commits that
// matched it.
struct RevisionContextSearch {
    QString searchString;
    QSet<krel::Sha> matches;
};

} // namespace krel
