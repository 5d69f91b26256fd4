#pragma once

#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/FileLists/StageFileViewDelegate.h"
#include "Diff/File/FileDiffView.h"
#include "Git/ChangedFile.h"
#include "Git/RepositoryState.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class CommitFileDiffView;
class CommitStagingSlot;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace krel {
class Job;
class RepositoryController;
}

// The commit view of one repository tab: the staging lists, the diff of the selected file, the
// message fields, the amend box and the commit button, kept in step with every new status.
class CommitController : public QWidget, private StageFileViewDelegate {
    Q_OBJECT
public:
    explicit CommitController(krel::RepositoryController* repositoryController, QWidget* parent = nullptr);
    ~CommitController() override;

    StageFileViewController* stageFileViewController() const { return stageFileViewController_; }
    CommitFileDiffView* commitDiffView() const { return commitDiffView_; }
    QLineEdit* messageTextView() const { return messageTextView_; }
    QPlainTextEdit* messageDescriptionTextView() const { return messageDescriptionTextView_; }
    QCheckBox* amendCheckBox() const { return amendCheckBox_; }
    QPushButton* commitButton() const { return commitButton_; }
    QToolButton* recentMessagesButton() const { return recentMessagesButton_; }
    QMenu* recentMessagesMenu() const { return recentMessagesMenu_; }
    QLabel* warningLabel() const { return warningLabel_; }
    QLabel* stateNoteLabel() const { return stateNoteLabel_; }
    const std::optional<ChangedFile>& selectedFile() const { return selectedFile_; }
    const std::shared_ptr<krel::Job>& commitJob() const { return commitJob_; }
    krel::RepositoryController* repositoryController() const;
    // The stage, unstage or discard job that runs; while there is one the lists are disabled.
    const std::shared_ptr<krel::Job>& stageJob() const { return stageJob_; }
    void setStageJob(std::shared_ptr<krel::Job> job);
    CommitStagingSlot* stagingSlot() const { return stagingSlot_; }
    bool committingInProgress() const { return committingInProgress_; }
    void setCommittingInProgress(bool inProgress);

    // The subject, and after a blank line the description when there is one.
    QString commitMessage() const;
    void setCommitMessage(const QString& message);

    bool canEditMessage() const;
    bool canCommit() const;
    bool noUnmergedFiles() const;
    bool hasTrackedChanges() const;
    bool pushAfterCommit() const;
    int maximumDescriptionLines() const;
    // What the button does in this state: a commit, or a continue of the operation git waits on.
    bool commitContinuesOperation() const;

    void repositoryStatusUpdated();
    void updateFileLists();
    void updateControls();
    void updateCommitButtonTitle();
    void updateDetachedHeadWarning();
    void amendStateChanged();
    void commit();
    void setOptionKeyPressed(bool pressed);

    // The diff preview of the single selected file.
    void fileSelectionDidChange() override;
    void updateDiffView(bool loadLargeDiff);

private:
    const RepositoryState* state() const;
    void refreshStatus();
    void runFilesJob(std::vector<ChangedFile> files, bool stage);
    // The file's diff as the diff pane shows it, loaded off the GUI thread.
    void loadDiff(const ChangedFile& file, bool loadLargeDiff, std::function<void(const FileDiffView::Result&)> show);

public:
    QString workTreePath() const override;
    void stage(const std::vector<ChangedFile>& files) override;
    void unstage(const std::vector<ChangedFile>& files) override;
    void openWithDefaultApplication(const std::vector<const FileListViewItem*>& items) override;
    void openInExternalDiffTool(const FileListViewItem& item) override;
    void copyPaths(const std::vector<const FileListViewItem*>& items, bool fullPaths) override;
    void showDiffPopUp() override;
    void toggleStagingOfSelection() override;
    void unstageSelectedFiles() override;
    void stageSelectedFiles() override;
    void toggleStageAll() override;
    void unstageAll() override;
    void stageAll() override;
    void stageAllUnstagedFiles() override;
    void discardClickedFiles() override;
    void updateFileListSettingsMenu(QMenu* menu) override;
    void updateFileListContextMenu(QMenu* menu) override;

private:
    QPointer<krel::RepositoryController> repositoryController_;
    std::shared_ptr<krel::Job> stageJob_;
    CommitStagingSlot* stagingSlot_;
    QMenu* unstagedFileListViewContextMenu_;
    QMenu* stagedFileListViewContextMenu_;
    QPointer<QWidget> diffPopUpWindow_;
    bool committingInProgress_ = false;
    std::optional<ChangedFile> selectedFile_;
    StageFileViewController* stageFileViewController_;
    bool optionKeyPressed_ = false;
    QTimer timer_;
    CommitFileDiffView* commitDiffView_;
    QLineEdit* messageTextView_;
    QPlainTextEdit* messageDescriptionTextView_;
    QCheckBox* amendCheckBox_;
    QPushButton* commitButton_;
    QToolButton* recentMessagesButton_;
    QMenu* recentMessagesMenu_;
    QLabel* warningIcon_;
    QLabel* warningLabel_;
    QLabel* stateNoteLabel_;
    std::shared_ptr<krel::Job> commitJob_;
    std::optional<Sha> rebaseAmendSha_;
    bool refreshing_ = false;
    uint64_t diffGeneration_ = 0;
};
