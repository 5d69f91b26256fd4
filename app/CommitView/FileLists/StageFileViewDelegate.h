#pragma once

#include "CommitView/FileLists/FileListViewItem.h"

#include <QString>

#include <vector>

class QMenu;

// The owner of the staging lists, which carries out everything the user asks of them.
class StageFileViewDelegate {
public:
    virtual ~StageFileViewDelegate() = default;
    // The work tree the lists' paths are relative to; empty when there is none.
    virtual QString workTreePath() const = 0;
    virtual void stage(const std::vector<ChangedFile>& files) = 0;
    virtual void unstage(const std::vector<ChangedFile>& files) = 0;
    virtual void fileSelectionDidChange() = 0;
    virtual void openWithDefaultApplication(const std::vector<const FileListViewItem*>& items) = 0;
    virtual void openInExternalDiffTool(const FileListViewItem& item) = 0;
    virtual void copyPaths(const std::vector<const FileListViewItem*>& items, bool fullPaths) = 0;
    virtual void showDiffPopUp() = 0;
    virtual void toggleStagingOfSelection() = 0;
    virtual void unstageSelectedFiles() = 0;
    virtual void stageSelectedFiles() = 0;
    virtual void toggleStageAll() = 0;
    virtual void unstageAll() = 0;
    virtual void stageAll() = 0;
    virtual void stageAllUnstagedFiles() = 0;
    virtual void discardClickedFiles() = 0;
    virtual void updateFileListSettingsMenu(QMenu* menu) = 0;
    virtual void updateFileListContextMenu(QMenu* menu) = 0;
};
