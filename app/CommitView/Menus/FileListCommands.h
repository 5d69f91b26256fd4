#pragma once

#include "CommitView/FileLists/FileListViewItem.h"

#include <vector>

class QMenu;

namespace krel {

class CommitController;

// What the commit view's file lists ask beyond staging: the settings menu (layout, untracked
// and ignored files), opening a file, the external diff, and discarding.
namespace FileListCommands {

void updateSettingsMenu(CommitController& commitView, QMenu* menu);
void toggleHideUntrackedFiles(CommitController& commitView);
void toggleShowIgnoredFiles(CommitController& commitView);

// The first item (a file, or a folder) in its default application; nothing without one.
void openWithDefaultApplication(CommitController& commitView, const std::vector<const FileListViewItem*>& items);
void openInExternalDiffTool(CommitController& commitView, const FileListViewItem& item);
// The unstaged list's clicked rows after the user confirms, as the commit view's stage job.
void discard(CommitController& commitView, const std::vector<krel::ChangedFile>& files);

} // namespace FileListCommands

} // namespace krel
