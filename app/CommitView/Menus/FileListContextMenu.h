#pragma once

#include "CommitView/FileLists/FileListViewItem.h"

#include <vector>

class QMenu;

namespace krel {

class RepositoryController;
class StageFileViewController;
class StagingSlot;

// The context menus of the commit view's two file lists, built afresh for the clicked rows each
// time one opens. The items act on those rows: open, diff, reveal, history, stage or unstage,
// discard, ignore, LFS, conflicts, stash, patch and the paths; staging and copying are asked of
// the commit view through the lists' requests, discards run in its staging slot.
namespace FileListContextMenu {

void update(QMenu* menu, bool unstagedList, RepositoryController* controller, StageFileViewController& lists,
            StagingSlot* stagingSlot, bool amending);

} // namespace FileListContextMenu

} // namespace krel
