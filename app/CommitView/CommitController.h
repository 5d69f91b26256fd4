#pragma once

#include "CommitView/FileLists/StageFileViewController.h"
#include "Diff/File/FileDiffView.h"
#include "Git/Status/ChangedFile.h"
#include "Git/Status/RepositoryState.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace krel {

class CommitDescriptionTextView;
class CommitFileDiffView;
class CommitHeaderTextView;
class CommitStagingSlot;

class Job;
class RepositoryController;

// The commit view of one repository tab: the staging lists, the diff of the selected file, the
// message fields, the amend box and the commit button, kept in step with every new status.
class CommitController : public QWidget {
    Q_OBJECT
public:
    explicit CommitController(krel::RepositoryController* repositoryController, QWidget* parent = nullptr);
    ~CommitController() override;

    StageFileViewController* stageFileViewController() const { return stageFileViewController_; }
    CommitFileDiffView* commitDiffView() const { return commitDiffView_; }
    CommitHeaderTextView* messageTextView() const { return messageTextView_; }
    CommitDescriptionTextView* messageDescriptionTextView() const { return messageDescriptionTextView_; }
    QCheckBox* amendCheckBox() const { return amendCheckBox_; }
    // Ticks or clears the box as the program does, without the swap of messages a user's tick makes.
    void setAmend(bool on);
    QPushButton* commitButton() const { return commitButton_; }
    QToolButton* recentMessagesButton() const { return recentMessagesButton_; }
    QMenu* recentMessagesMenu() const { return recentMessagesMenu_; }
    QLabel* warningLabel() const { return warningLabel_; }
    QLabel* stateNoteLabel() const { return stateNoteLabel_; }
    const std::optional<krel::ChangedFile>& selectedFile() const { return selectedFile_; }
    const std::shared_ptr<krel::Job>& commitJob() const { return commitJob_; }
    krel::RepositoryController* repositoryController() const;
    // Gives the keys to the commit message, or to the file list with its selection back; the tab
    // calls it by name when it shows this view.
    Q_INVOKABLE void takeFocus(bool commitMessage);
    // The file lists' filter, with the keys in its field; the tab's find command calls it by name.
    Q_INVOKABLE void showFilterPanel();
    // Shows a conflicted file unless one is already shown; the notification bar's Resolve calls it by name.
    Q_INVOKABLE void selectConflictedFile();
    // The stage, unstage or discard job that runs; while there is one the lists are disabled.
    const std::shared_ptr<krel::Job>& stageJob() const { return stageJob_; }
    void setStageJob(std::shared_ptr<krel::Job> job);
    CommitStagingSlot* stagingSlot() const { return stagingSlot_; }
    bool committingInProgress() const { return committingInProgress_; }
    void setCommittingInProgress(bool inProgress);

    // The subject, and after a blank line the description when there is one.
    QString commitMessage() const;
    void setCommitMessage(const QString& message);
    // The same as an edit of the user's: Undo in either field brings back what it held.
    void replaceCommitMessage(const QString& message);
    // The message git prepared for the operation in progress, else the draft; read off the GUI thread.
    void showPreparedMessage();
    // A commit went in, here or from its error sheet: the message is used up, and the branch goes
    // to its remote when the commit was to be pushed.
    void committed(bool push);

    bool canEditMessage() const;
    bool canCommit() const;
    bool noUnmergedFiles() const;
    bool hasTrackedChanges() const;
    bool pushAfterCommit() const;
    int maximumDescriptionLines() const;
    // What the button does in this state: a commit, or a continue of the operation git waits on.
    bool commitContinuesOperation() const;
    // A stopped cherry-pick whose resolution left nothing to commit: going on steps over it.
    bool continuesEmptyPick() const;

    void repositoryStatusUpdated();
    void updateFileLists();
    void updateControls();
    void updateCommitButtonTitle();
    void updateDetachedHeadWarning();
    // The description grows with its text up to maximumDescriptionLines().
    void updateDescriptionHeight();
    int descriptionHeight() const { return descriptionHeight_; }
    void amendStateChanged();
    void commit();
    // Alt held turns the stage buttons into their "All" forms and inverts whether the commit
    // button pushes; it follows every key and click in this view.
    void setOptionKeyPressed(bool pressed);

    // The diff preview of the single selected file.
    void fileSelectionDidChange();
    void updateDiffView(bool loadLargeDiff);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const krel::RepositoryState* state() const;
    // A whole message pasted into an empty subject (or one holding the template) fills both fields.
    void pasteIntoSubject(const QString& text, bool* taken);
    // The staging lists hand what the user asked of the files to this view.
    void connectFileLists();
    void messageFieldFocusChanged(bool focused);
    void loadCommitTemplate();
    // Replaces the message with what `read` answers off the GUI thread, unless it changed before.
    void showMessageReadBy(std::function<QString(krel::GitModule&)> read);
    // The message typed earlier for amending HEAD, else HEAD's own; read off the GUI thread.
    void showAmendMessage();
    // Stores the message typed for amending, for the commit it was read for.
    void keepAmendMessage(krel::GitModule& module);
    // A message read off the GUI thread replaces the fields only when they still hold what they
    // held when it started; until then they are not the user's message, so nothing keeps or
    // clears them. Any other change of the message abandons the read.
    uint64_t startMessageRead();
    void abandonMessageRead();
    // Whether the read that arrived may replace the fields; the read is over either way.
    bool finishMessageRead();
    bool messageReadPending() const;
    // The message shown is a new commit's: the box follows it.
    void stopAmending();
    bool messageIsEmptyOrTemplate() const;
    void applyUserDefault(const QString& key);
    void refreshStatus();
    void showFileLists();
    // The staged list while amending: the last commit's files with the staged changes.
    void loadAmendedCommitFiles();
    void runFilesJob(std::vector<krel::ChangedFile> files, bool stage);
    // The file's diff as the diff pane shows it, loaded off the GUI thread.
    void loadDiff(const krel::ChangedFile& file, bool loadLargeDiff, std::function<void(const FileDiffView::Result&)> show);
    // Reads the file's diff as the diff pane shows it, with the settings of now; to run off the GUI thread.
    std::function<FileDiffView::Result()> diffReader(const krel::ChangedFile& file, bool loadLargeDiff) const;
    // Reads the diff the pane shows again, for the line actions to check that it still holds.
    std::function<FileDiffView::Result()> shownDiffReader() const;
    // The diff pane's content, also in the pop-up window while that is open.
    void showInDiffPopUp(const std::optional<FileDiffView::Result>& result);
    int diffTabWidth() const;

public:
    QString workTreePath() const;
    void stage(const std::vector<krel::ChangedFile>& files);
    void unstage(const std::vector<krel::ChangedFile>& files);
    void openWithDefaultApplication(const std::vector<const FileListViewItem*>& items);
    void openInExternalDiffTool(const FileListViewItem& item);
    void copyPaths(const std::vector<const FileListViewItem*>& items, bool fullPaths);
    void showDiffPopUp();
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
    std::shared_ptr<krel::Job> stageJob_;
    CommitStagingSlot* stagingSlot_;
    QMenu* unstagedFileListViewContextMenu_;
    QMenu* stagedFileListViewContextMenu_;
    QPointer<QWidget> diffPopUpWindow_;
    bool committingInProgress_ = false;
    std::optional<krel::ChangedFile> selectedFile_;
    StageFileViewController* stageFileViewController_;
    bool optionKeyPressed_ = false;
    QTimer timer_;
    // A diff slower than this shows its progress; quicker ones replace the last without a flash.
    QTimer diffLoadingTimer_;
    CommitFileDiffView* commitDiffView_;
    CommitHeaderTextView* messageTextView_;
    CommitDescriptionTextView* messageDescriptionTextView_;
    QVariantAnimation* descriptionAnimation_;
    int descriptionHeight_ = 0;
    // The text of git's "commit.template", read again each time a message field gains the focus.
    std::optional<QString> commitTemplate_;
    QCheckBox* amendCheckBox_;
    QPushButton* commitButton_;
    QToolButton* recentMessagesButton_;
    QMenu* recentMessagesMenu_;
    QLabel* warningIcon_;
    QLabel* warningLabel_;
    QLabel* stateNoteLabel_;
    std::shared_ptr<krel::Job> commitJob_;
    std::optional<krel::Sha> rebaseAmendSha_;
    // The commit the fields hold the message of while amending, once it has been read.
    std::optional<krel::Sha> amendedSha_;
    bool refreshing_ = false;
    std::vector<krel::ChangedFile> amendedCommitFiles_;
    uint64_t amendedFilesGeneration_ = 0;
    uint64_t diffGeneration_ = 0;
    uint64_t preparedMessageGeneration_ = 0;
    // What the fields held when the pending message read started; none when no read is pending.
    std::optional<QString> messageBeforeRead_;
    // The kind of the last state shown: a change of kind brings the new operation's message.
    std::optional<size_t> stateKind_;
};

} // namespace krel
