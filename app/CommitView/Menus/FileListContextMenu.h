#pragma once

#include "CommitView/FileLists/FileListViewItem.h"

#include <vector>

class QMenu;

namespace krel {

class CommitController;

// The context menus of the commit view's two file lists, built afresh for the clicked rows each
// time one opens. The items act on those rows: open, diff, reveal, history, stage or unstage,
// discard, ignore, LFS, conflicts, stash, patch and the paths.
namespace FileListContextMenu {

void update(CommitController& commitView, QMenu* menu, bool unstagedList);

} // namespace FileListContextMenu

} // namespace krel
