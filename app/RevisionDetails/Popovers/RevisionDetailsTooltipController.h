#pragma once

#include "GitValues/Sha.h"
#include "RevisionDetails/Common/LatestLoad.h"
#include "Widgets/Views/MouseTrackingView.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace krel {
class GitAvatarImageView;
class ReferencePanelView;

class RepositoryController;

// The popover of a commit link: the author's avatar and name, the date, the short sha, the
// references at the commit and its subject with issue links, and a button that opens the commit
// in its own window. The commit is read in the background when the popover opens.
class RevisionDetailsTooltipController : public MouseTrackingView {
    Q_OBJECT
public:
    static constexpr int minimumSubjectWidth = 360;
    static constexpr int maximumSubjectWidth = 700;

    RevisionDetailsTooltipController(RepositoryController* repositoryController, const Sha& sha,
                                     QWidget* parent = nullptr);

    const Sha& sha() const { return sha_; }
    void showRevisionInSeparateWindow();

    GitAvatarImageView* avatarImageView() const { return avatarImageView_; }
    QLabel* authorLabel() const { return authorLabel_; }
    QLabel* authorDateLabel() const { return authorDateLabel_; }
    QLabel* shaLabel() const { return shaLabel_; }
    ReferencePanelView* referencePanelView() const { return referencePanelView_; }
    QTextBrowser* subjectTextView() const { return subjectTextView_; }
    QPushButton* showRevisionInSeparateWindowButton() const { return separateWindowButton_; }
    // Distance of the subject from the top: 20 for a message, 46 without references, 74 with.
    int subjectTop() const { return subjectTop_; }
    int subjectWidth() const { return subjectWidth_; }
    bool isLoading() const { return load_.isRunning(); }

signals:
    // The commit (or a message in its place) is shown.
    void viewUpdated();

private:
    void updateView();
    void showMessage(const QString& text);
    void setSubjectGeometry(int top, int width);

    QPointer<RepositoryController> repositoryController_;
    const Sha sha_;
    LatestLoad load_;
    GitAvatarImageView* avatarImageView_;
    QLabel* authorLabel_;
    QLabel* authorDateLabel_;
    QLabel* shaLabel_;
    ReferencePanelView* referencePanelView_;
    QTextBrowser* subjectTextView_;
    QPushButton* separateWindowButton_;
    int subjectTop_ = 20;
    int subjectWidth_ = minimumSubjectWidth;
};

} // namespace krel
