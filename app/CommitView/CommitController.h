#pragma once

#include "CommitView/CommitDiffPreview.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Message/CommitMessageEditor.h"
#include "CommitView/RecentMessagesMenu.h"
#include "Git/Status/ChangedFile.h"
#include "Git/Status/RepositoryState.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace krel {

class CommitFileDiffView;
class CommitReadiness;
class CommitStagingSlot;

class Job;
class RepositoryController;

// The commit view of one repository tab: the staging lists, the diff of the selected file, the
// message fields, the amend box and the commit button, kept in step with every new status. The
// message half lives in CommitMessageEditor, the diff in CommitDiffPreview.
class CommitController : public QWidget {
    Q_OBJECT
public:
    // `generators` are offered in the recent-messages menu.
    explicit CommitController(krel::RepositoryController* repositoryController,
                              std::vector<RecentMessagesMenu::Generator> generators = {}, QWidget* parent = nullptr);
    ~CommitController() override;

    StageFileViewController* stageFileViewController() const { return stageFileViewController_; }
    CommitFileDiffView* commitDiffView() const { return diffPreview_->diffView(); }
    CommitMessageEditor* messageEditor() const { return messageEditor_.get(); }
    CommitHeaderTextView* messageTextView() const { return messageEditor_->subjectField(); }
    CommitDescriptionTextView* messageDescriptionTextView() const { return messageEditor_->descriptionField(); }
    QCheckBox* amendCheckBox() const { return messageEditor_->amendCheckBox(); }
    // Ticks or clears the amend box without its signal; cleared, the lists are git's again.
    void setAmend(bool on);
    QPushButton* commitButton() const { return commitButton_; }
    QToolButton* recentMessagesButton() const { return recentMessagesButton_; }
    QMenu* recentMessagesMenu() const { return recentMessagesMenu_; }
    const std::vector<RecentMessagesMenu::Generator>& messageGenerators() const { return messageGenerators_; }
    QLabel* warningLabel() const { return warningLabel_; }
    QLabel* stateNoteLabel() const { return stateNoteLabel_; }
    const std::optional<krel::ChangedFile>& selectedFile() const { return diffPreview_->selectedFile(); }
    const std::shared_ptr<krel::Job>& commitJob() const { return commitJob_; }
    krel::RepositoryController* repositoryController() const;
    // Gives the keys to the commit message, or to the file list with its selection back; the tab
    // calls it by name when it shows this view.
    Q_INVOKABLE void takeFocus(bool commitMessage);
    // The view's panes as they are read, left to right and top to bottom: the file lists, the
    // diff, the message. Tab and F6 follow them.
    Q_INVOKABLE QList<QWidget*> readingPanes() const;
    // The file lists' filter, with the keys in its field; the tab's find command calls it by name.
    Q_INVOKABLE void showFilterPanel();
    // Shows a conflicted file unless one is already shown; the notification bar's Resolve calls it by name.
    Q_INVOKABLE void selectConflictedFile();
    // Goes on with the operation git stopped in, as the commit button does; the bar's Continue calls it by name.
    Q_INVOKABLE void continueOperation();
    // The stage, unstage or discard job that runs; while there is one the lists are disabled.
    const std::shared_ptr<krel::Job>& stageJob() const { return stageJob_; }
    void setStageJob(std::shared_ptr<krel::Job> job);
    CommitStagingSlot* stagingSlot() const { return stagingSlot_; }
    bool committingInProgress() const { return committingInProgress_; }
    void setCommittingInProgress(bool inProgress);

    QString commitMessage() const { return messageEditor_->commitMessage(); }
    void setCommitMessage(const QString& message) { messageEditor_->setCommitMessage(message); }
    void replaceCommitMessage(const QString& message) { messageEditor_->replaceCommitMessage(message); }
    void showPreparedMessage() { messageEditor_->showPreparedMessage(); }
    // A commit went in, here or from its error sheet: the message is used up, and the branch goes
    // to its remote when the commit was to be pushed.
    // `keysWentTo`: where the keys went when the commit button they were on went off.
    void committed(bool push, QPointer<QWidget> keysWentTo = nullptr);

    bool canEditMessage() const;
    bool canCommit() const;
    bool pushAfterCommit() const;
    int maximumDescriptionLines() const;

    void repositoryStatusUpdated();
    void updateFileLists();
    void updateControls();
    void updateCommitButtonTitle();
    void updateDetachedHeadWarning();
    int descriptionHeight() const { return messageEditor_->descriptionHeight(); }
    void commit();
    // Alt held turns the stage buttons into their "All" forms and inverts whether the commit
    // button pushes; it follows every key and click in this view.
    void setOptionKeyPressed(bool pressed);

    // The diff preview of the single selected file.
    void fileSelectionDidChange() { diffPreview_->selectionChanged(refreshing_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    const krel::RepositoryState* state() const;
    GitModulePtr gitModule() const;
    CommitReadiness readiness() const;
    // The staging lists hand what the user asked of the files to this view.
    void connectFileLists();
    // The box was ticked or cleared, by the user or by a rebase stopping to amend.
    void amendStateChanged();
    void applyUserDefault(const QString& key);
    void refreshStatus();
    void showFileLists();
    // The staged list while amending: the last commit's files with the staged changes.
    void loadAmendedCommitFiles();
    void runFilesJob(std::vector<krel::ChangedFile> files, bool stage);

public:
    QString workTreePath() const;
    void stage(const std::vector<krel::ChangedFile>& files);
    void unstage(const std::vector<krel::ChangedFile>& files);
    void openWithDefaultApplication(const std::vector<const FileListViewItem*>& items);
    void openInExternalDiffTool(const FileListViewItem& item);
    void copyPaths(const std::vector<const FileListViewItem*>& items, bool fullPaths);
    void toggleStagingOfSelection();
    void unstageSelectedFiles();
    void stageSelectedFiles();
    void toggleStageAll();
    void unstageAll();
    void stageAll();
    void stageAllUnstagedFiles();
    void discardClickedFiles();
    void updateFileListSettingsMenu(QMenu* menu);
    void updateFileListContextMenu(QMenu* menu);

private:
    QPointer<krel::RepositoryController> repositoryController_;
    const std::vector<RecentMessagesMenu::Generator> messageGenerators_;
    std::shared_ptr<krel::Job> stageJob_;
    CommitStagingSlot* stagingSlot_;
    QMenu* unstagedFileListViewContextMenu_;
    QMenu* stagedFileListViewContextMenu_;
    bool committingInProgress_ = false;
    StageFileViewController* stageFileViewController_;
    bool optionKeyPressed_ = false;
    // Destroyed before the widgets, so that their last signals find no editor.
    std::unique_ptr<CommitMessageEditor> messageEditor_;
    CommitDiffPreview* diffPreview_;
    QPushButton* commitButton_;
    QToolButton* recentMessagesButton_;
    QMenu* recentMessagesMenu_;
    QLabel* warningIcon_;
    QLabel* warningLabel_;
    QLabel* stateNoteLabel_;
    QWidget* messagePane_;
    std::shared_ptr<krel::Job> commitJob_;
    std::optional<krel::Sha> rebaseAmendSha_;
    bool refreshing_ = false;
    std::vector<krel::ChangedFile> amendedCommitFiles_;
    uint64_t amendedFilesGeneration_ = 0;
    // The kind of the last state shown: a change of kind brings the new operation's message.
    std::optional<size_t> stateKind_;
};

} // namespace krel
