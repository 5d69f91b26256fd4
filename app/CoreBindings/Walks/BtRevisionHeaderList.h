#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/RevisionHeader.h"
#include "GitValues/Sha.h"

#include <QString>

#include <vector>

namespace krel {

// Author, date and message of each commit, read by the core in parallel, in the order asked.
class BtRevisionHeaderList {
public:
    static krel::GitResult<std::vector<RevisionHeader>> read(const QString& workTree, const QString& gitDir,
                                                             const std::vector<Sha>& shas);
};

} // namespace krel
