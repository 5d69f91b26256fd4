#pragma once

#include "CommitView/FileLists/FileListViewItem.h"

#include <vector>

class QMenu;

namespace krel {

class RepositoryController;
class StageFileViewController;
class StagingSlot;

// What the commit view's file lists ask beyond staging: the settings menu (layout, untracked
// and ignored files), opening a file, the external diff, and discarding.
namespace FileListCommands {

void updateSettingsMenu(RepositoryController* controller, StageFileViewController& lists, QMenu* menu);
void toggleHideUntrackedFiles(RepositoryController* controller, StageFileViewController& lists);
void toggleShowIgnoredFiles(RepositoryController* controller, StageFileViewController& lists);

// The first item (a file, or a folder) in its default application; nothing without one.
void openWithDefaultApplication(RepositoryController* controller, const std::vector<const FileListViewItem*>& items);
// Whether the external diff has two versions to compare: a new or deleted file lacks one, and a
// conflicted file has no staged version until it is resolved.
bool canOpenInExternalDiffTool(const FileListViewItem& item);
// `amending`: a staged file is compared with the commit before the one amended. Does nothing
// for an item the external diff cannot compare.
void openInExternalDiffTool(RepositoryController* controller, const FileListViewItem& item, bool amending);
// The unstaged list's clicked rows after the user confirms, as the commit view's stage job.
void discard(StagingSlot* slot, RepositoryController* controller, const std::vector<krel::ChangedFile>& files);

} // namespace FileListCommands

} // namespace krel
