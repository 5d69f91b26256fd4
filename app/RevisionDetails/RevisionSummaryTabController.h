#pragma once

#include "RevisionDetails/RevisionChangedFilesOutlineView.h"
#include "RevisionDetails/Common/RevisionDetailsTabItem.h"
#include "Git/Diff/DiffContent.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QTextBrowser;

namespace krel {
class GitAvatarImageView;
class ReferencePanelView;
class TooltipTextView;

class RepositoryController;
class RevisionDetailsController;

// The Commit tab: author and committer with avatars, the commit's id with buttons that open it on
// the remotes' hosting services, its references and parents, its message with issue links and
// search matches, and the files it changes with their context menu.
class RevisionSummaryTabController : public QWidget, public RevisionDetailsTabItem {
    Q_OBJECT
public:
    RevisionSummaryTabController(RepositoryController* repositoryController,
                                 RevisionDetailsController* revisionDetailsController, QWidget* parent = nullptr);

    using QWidget::show;
    QWidget* tabView() override { return this; }
    void show(const GitModulePtr& gitModule, const FullRevisionDetailsPtr& fullRevisionDetails,
              const std::shared_ptr<const RevisionDiffTarget>& target) override;

    // Text the search bars highlight; they call refresh() after changing it.
    std::optional<QString> searchString;
    void refresh();

    // Reads the diff of one changed file of the shown commit in a background job and hands it to
    // the file's section; an empty diff pane without a commit.
    void loadDiff(const ChangedFile& file, int request);
    // The row's reveal button: the file in the Changes tab.
    void revealChangedFile(const ChangedFile& file);
    void toggleExpandAllFiles();
    // Builds the context menu of the file rows a click on `clickedRow` targets; empty when none.
    void fillFileMenu(QMenu* menu, int clickedRow);

    QLabel* authorNameLabel() const { return authorName_; }
    QLabel* authorEmailLabel() const { return authorEmail_; }
    QLabel* authorDateLabel() const { return authorDate_; }
    QLabel* revisionShaLabel() const { return shaLabel_; }
    GitAvatarImageView* authorAvatar() const { return authorAvatar_; }
    GitAvatarImageView* committerAvatar() const { return committerAvatar_; }
    QLabel* committerNameLabel() const { return committerName_; }
    QLabel* committerEmailLabel() const { return committerEmail_; }
    QLabel* committerTitleLabel() const { return committerTitle_; }
    QLabel* committerDateLabel() const { return committerDate_; }
    QWidget* remoteButtons() const { return remoteButtons_; }
    QLabel* referencesLabel() const { return referencesLabel_; }
    ReferencePanelView* referencePanel() const { return referencePanel_; }
    TooltipTextView* parentsTextView() const { return parentsView_; }
    TooltipTextView* subjectTextView() const { return subjectView_; }
    TooltipTextView* descriptionTextView() const { return descriptionView_; }
    QFrame* descriptionBox() const { return descriptionBox_; }
    QPushButton* expandAllFilesButton() const { return expandAllButton_; }
    RevisionChangedFilesOutlineView* changedFilesView() const { return filesView_; }

private:
    void clear();
    void updateRemoteButtons(const Sha& sha);
    void updateReferences(const Sha& sha);
    void updateMessage(const QString& message);
    void showText(TooltipTextView* view, std::shared_ptr<krel::JobMonitor>& linkSearch, const QString& text);
    void showLinks(TooltipTextView* view, const QList<BugtrackerLink>& links);
    void linkClicked(TooltipTextView* view, const QUrl& url);
    void updateExpandAllTitle();

    QPointer<RepositoryController> repositoryController_;
    QPointer<RevisionDetailsController> revisionDetailsController_;
    GitModulePtr gitModule_;
    std::optional<Sha> sha_;
    FullRevisionDetailsPtr fullRevisionDetails_;

    GitAvatarImageView* authorAvatar_;
    QLabel* authorName_;
    QLabel* authorEmail_;
    QLabel* authorDate_;
    QLabel* committerTitle_;
    GitAvatarImageView* committerAvatar_;
    QLabel* committerName_;
    QLabel* committerEmail_;
    QLabel* committerDate_;
    QLabel* shaLabel_;
    QWidget* remoteButtons_;
    QHBoxLayout* remoteButtonsLayout_;
    QLabel* referencesLabel_;
    ReferencePanelView* referencePanel_;
    TooltipTextView* parentsView_;
    TooltipTextView* subjectView_;
    QFrame* descriptionBox_;
    TooltipTextView* descriptionView_;
    QPushButton* expandAllButton_;
    RevisionChangedFilesOutlineView* filesView_;
    std::shared_ptr<krel::JobMonitor> subjectLinks_;
    std::shared_ptr<krel::JobMonitor> descriptionLinks_;
};

} // namespace krel
