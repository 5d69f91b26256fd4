#pragma once

#include "GitValues/Revision.h"

#include <vector>

class QMenu;

namespace krel {

// "Copy Commit SHA": the full ids, one per line.
class CopyRevisionSha {
public:
    void execute(const std::vector<RevisionPtr>& revisions) const;
    void addMenuItems(QMenu* menu, const std::vector<RevisionPtr>& revisions) const;
};

} // namespace krel
