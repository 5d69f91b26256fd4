#pragma once

#include "Git/Diff/SubmoduleDiffContent.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "GitValues/Revision.h"
#include "Widgets/TextViews/AttributedTextLine.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace krel {

class GitAvatarImageView;
class RoundedBackgroundLabel;

// The header above a diff or a revision's details: one row per shown revision (subject, short
// id on a coloured badge, author, date, avatar) or a placeholder text in a row's place, and a
// button whose swap the hosting view carries out.
class RevisionsHeaderController : public QWidget {
    Q_OBJECT
public:
    explicit RevisionsHeaderController(QWidget* parent = nullptr);
    ~RevisionsHeaderController() override;

    AttributedTextLine::Attributes headerTextAttributes;

    AttributedTextLine* revisionHeaderTextView() const { return revisionHeaderTextView_; }
    QLabel* revisionAuthorDateLabel() const { return revisionAuthorDateLabel_; }
    RoundedBackgroundLabel* revisionShaLabel() const { return revisionShaLabel_; }
    QLabel* revisionAuthorLabel() const { return revisionAuthorLabel_; }
    RoundedBackgroundLabel* revisionCustomLabel() const { return revisionCustomLabel_; }
    GitAvatarImageView* authorAvatarImageView() const { return authorAvatarImageView_; }
    AttributedTextLine* otherRevisionHeaderTextView() const { return otherRevisionHeaderTextView_; }
    QLabel* otherRevisionAuthorDateLabel() const { return otherRevisionAuthorDateLabel_; }
    RoundedBackgroundLabel* otherRevisionShaLabel() const { return otherRevisionShaLabel_; }
    QLabel* otherRevisionAuthorLabel() const { return otherRevisionAuthorLabel_; }
    RoundedBackgroundLabel* otherRevisionCustomLabel() const { return otherRevisionCustomLabel_; }
    GitAvatarImageView* otherAuthorAvatarImageView() const { return otherAuthorAvatarImageView_; }
    QToolButton* swapRevisionsButton() const { return swapRevisionsButton_; }

    using QWidget::show;
    // A changed submodule: its source above its destination, a missing side as its short id.
    void show(const krel::SubmoduleDiffContent& content);
    // `revision` alone, below `otherRevision` (the source of a range), or above the working
    // directory's changes; `bugtrackers` may be null.
    void show(const krel::RevisionPtr& revision, const krel::BugtrackerCollection* bugtrackers, const krel::RevisionPtr& otherRevision,
              bool compareWithWorkingDirectory);
    // The short ids of the revisions whose details are still on their way, `sha` below `otherSha`
    // as `show` places them, so that the header never names the revisions shown before.
    void showLoading(const krel::Sha& sha, const std::optional<krel::Sha>& otherSha, bool compareWithWorkingDirectory);

signals:
    void swapRevisionsRequested();

private:
    struct Row;
    Row firstRow();
    Row secondRow();
    void fill(const Row& row, const krel::Revision& revision, const krel::BugtrackerCollection* bugtrackers,
              std::optional<ThemeColor> badgeColor);
    // `hasAuthor`: a commit stands behind the text, so its unknown author's picture shows.
    void fillPlaceholder(const Row& row, const QString& text, std::optional<ThemeColor> backgroundColor,
                         bool hasAuthor = true);
    void clear(const Row& row);
    void cancelLinkSearch(const Row& row);
    void swapRevisions();

    AttributedTextLine* revisionHeaderTextView_;
    QLabel* revisionAuthorDateLabel_;
    RoundedBackgroundLabel* revisionShaLabel_;
    QLabel* revisionAuthorLabel_;
    RoundedBackgroundLabel* revisionCustomLabel_;
    GitAvatarImageView* authorAvatarImageView_;
    AttributedTextLine* otherRevisionHeaderTextView_;
    QLabel* otherRevisionAuthorDateLabel_;
    RoundedBackgroundLabel* otherRevisionShaLabel_;
    QLabel* otherRevisionAuthorLabel_;
    RoundedBackgroundLabel* otherRevisionCustomLabel_;
    GitAvatarImageView* otherAuthorAvatarImageView_;
    QToolButton* swapRevisionsButton_;
    // Issue links are found off the GUI thread, one search per row; a newer fill cancels it.
    std::shared_ptr<krel::JobMonitor> linkSearch_[2];
};

} // namespace krel
