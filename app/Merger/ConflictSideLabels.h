#pragma once

#include "Git/History/RevisionDetails.h"
#include "Git/Refs/GitPoint.h"
#include "Widgets/Labels/TruncatingLabel.h"

#include <QPointer>

#include <memory>

class QLabel;
class QWidget;

namespace krel {

class GitAvatarImageView;

// The labels that name a conflict side: where it comes from with its icon, and the author's
// avatar, subject and date of its commit. The owner builds and places them.
struct ConflictSideLabels {
    QPointer<QLabel> gitPointTextField;
    QPointer<QLabel> gitPointImageView;
    QPointer<GitAvatarImageView> avatarImageView;
    QPointer<TruncatingLabel> subjectTextField;
    QPointer<QLabel> authorDateTextField;

    // A plain-text label of the side headers, in the secondary colour when asked.
    static QLabel* makeLabel(QWidget* parent, qreal pointSize, bool secondary);
    // The subject gives way to the date: it is cut short, never drawn under it.
    static TruncatingLabel* makeSubjectLabel(QWidget* parent);

    void showGitPoint(const std::shared_ptr<const krel::GitPoint>& gitPoint) const;
    void showRevisionDetails(const krel::RevisionDetailsPtr& details) const;
};

} // namespace krel
