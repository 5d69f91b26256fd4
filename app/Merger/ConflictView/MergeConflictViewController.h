#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "Git/Status/RepositoryState.h"
#include "Git/Status/UnmergedFileVersionType.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QPushButton;

namespace krel {

class FileDiffView;
class MergeConflictButton;
class MergeConflictGraph;

class RepositoryController;

// What the commit view shows for an unmerged file: the two sides as choice buttons joined by a
// connector, with actions that keep one side, merge both in the built-in merger or open the
// external merge tool; once the work tree holds no markers, the resolved diff and Stage.
class MergeConflictViewController : public QWidget {
    Q_OBJECT
public:
    explicit MergeConflictViewController(krel::RepositoryController* repositoryController, QWidget* parent = nullptr);

    void showConflict(const krel::DiffContentPtr& fileContent, const krel::GitModulePtr& gitModule, const krel::ChangedFile& changedFile,
                      const krel::RepositoryState& repositoryState, bool isResolved);

    // The actions of the buttons.
    void resolve();
    void resolveInExternalMergeTool();
    void stageFile();
    void versionSelectionChanged(QObject* sender);

    // The conflicted file the panel acts on.
    const std::optional<krel::ChangedFile>& changedFile() const { return changedFile_; }
    MergeConflictButton* localVersionCheckBox() const { return localVersionCheckBox_; }
    MergeConflictButton* remoteVersionCheckBox() const { return remoteVersionCheckBox_; }
    QCheckBox* localCheckBox() const { return localCheckBox_; }
    QCheckBox* remoteCheckBox() const { return remoteCheckBox_; }
    MergeConflictGraph* mergeConflictGraph() const { return mergeConflictGraph_; }
    QPushButton* resolveButton() const { return resolveButton_; }
    QPushButton* externalMergeToolButton() const { return externalToolButton_; }
    QPushButton* stageButton() const { return stageButton_; }
    QWidget* conflictView() const { return conflictView_; }
    QWidget* conflictResolvedView() const { return conflictResolvedView_; }
    FileDiffView* fileDiffView() const { return fileDiffView_; }

private:
    void updateVersionButtons();
    void updateResolveButton();
    void setAllSelectors(bool on);
    void refreshStatus();
    // Writes that side's version of `file` and stages it, whether or not `panel` is still there.
    static void resolveWithSide(const QPointer<MergeConflictViewController>& panel,
                                const QPointer<krel::RepositoryController>& repositoryController,
                                const krel::GitModulePtr& gitModule, const krel::ChangedFile& file,
                                krel::UnmergedFileVersionType version);
    bool localDeleted() const;
    bool remoteDeleted() const;

    QPointer<krel::RepositoryController> repositoryController_;
    krel::DiffContentPtr fileContent_;
    krel::GitModulePtr gitModule_;
    std::optional<krel::ChangedFile> changedFile_;
    std::optional<krel::RepositoryState> repositoryState_;
    QWidget* conflictView_;
    QWidget* conflictResolvedView_;
    MergeConflictButton* localVersionCheckBox_;
    MergeConflictButton* remoteVersionCheckBox_;
    QCheckBox* localCheckBox_;
    QCheckBox* remoteCheckBox_;
    MergeConflictGraph* mergeConflictGraph_;
    QPushButton* resolveButton_;
    QPushButton* externalToolButton_;
    QPushButton* stageButton_;
    FileDiffView* fileDiffView_;
};

} // namespace krel
