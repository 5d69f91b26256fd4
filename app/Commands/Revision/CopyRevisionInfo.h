#pragma once

#include "GitValues/Revision.h"

#include <vector>

class QMenu;

namespace krel {

// "Copy Commit Info": one line per commit, its seven-digit id, " - " and its subject.
class CopyRevisionInfo {
public:
    void execute(const std::vector<RevisionPtr>& revisions) const;
    // Shown in place of "Copy Commit SHA" while Alt is held.
    void addMenuItems(QMenu* menu, const std::vector<RevisionPtr>& revisions) const;
};

} // namespace krel
