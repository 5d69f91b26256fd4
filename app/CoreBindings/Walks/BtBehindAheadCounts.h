#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QList>
#include <QString>

#include <utility>

namespace krel {

// For each pair of commits: how many commits only the first reaches, then how many only the
// second reaches.
class BtBehindAheadCounts {
public:
    using Counts = std::pair<quint32, quint32>;
    static krel::GitResult<QList<Counts>> read(const QString& gitDir, const QList<std::pair<Sha, Sha>>& pairs);
};

} // namespace krel
