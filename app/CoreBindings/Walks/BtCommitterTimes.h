#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace krel {

class CommitGraphCache;

// The committer date of each commit, in the order asked.
class BtCommitterTimes {
public:
    static krel::GitResult<QList<QDateTime>> read(const QString& gitDir, const QList<Sha>& shas,
                                                  const CommitGraphCache& cache);
};

} // namespace krel
