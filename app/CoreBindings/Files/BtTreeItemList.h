#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

#include <vector>

namespace krel {

// The entries of a tree, or of a commit's root tree, in stored order.
class BtTreeItemList {
public:
    struct Entry {
        quint16 mode = 0;
        QString name;
        Sha sha;
    };
    static krel::GitResult<std::vector<Entry>> read(const QString& gitDir, const Sha& treeOrCommit);
};

} // namespace krel
