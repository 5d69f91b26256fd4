/*
 * Builds the labels of a conflict side in one style and fills them from a git point or a commit.
 * Both show methods accept null, which empties the texts and hides the images. They skip a label
 * that the owner did not set or that has since been destroyed, as its QPointer is then null.
 */
#include "Merger/ConflictSideLabels.h"

#include "Git/Conflicts/ConflictSides.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "Widgets/Layout/WidgetExtensions.h"
#include "Widgets/Views/GitPointTitle.h"

#include <QLabel>

namespace krel {

namespace {

void styleLabel(QLabel* label, qreal pointSize, bool secondary)
{
    // Names and commit messages come from the repository, so markup in them must show literally.
    label->setTextFormat(Qt::PlainText);
    // Clicks go to the control the label sits on.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    label->setFont(font);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
}

} // namespace

QLabel* ConflictSideLabels::makeLabel(QWidget* parent, qreal pointSize, bool secondary)
{
    auto* label = new QLabel(parent);
    styleLabel(label, pointSize, secondary);
    return label;
}

TruncatingLabel* ConflictSideLabels::makeSubjectLabel(QWidget* parent)
{
    auto* label = new TruncatingLabel({}, Qt::ElideRight, parent);
    styleLabel(label, 9, false);
    return label;
}

void ConflictSideLabels::showGitPoint(const std::shared_ptr<const GitPoint>& gitPoint) const
{
    const QString name = gitPoint ? gitPoint->friendlyName() : QString();
    // The tooltip repeats the name for when the label is too narrow to show it whole.
    if (gitPointTextField) {
        gitPointTextField->setText(name);
        gitPointTextField->setToolTip(name);
    }
    if (gitPointImageView) {
        // Without a git point the old pixmap stays in the label, but the label is hidden.
        if (gitPoint)
            gitPointImageView->setPixmap(gitPointIcon(AnyGitPoint(gitPoint)).pixmap(16, 16));
        gitPointImageView->setVisible(bool(gitPoint));
    }
}

void ConflictSideLabels::showRevisionDetails(const RevisionDetailsPtr& details) const
{
    if (avatarImageView) {
        avatarImageView->setVisible(bool(details));
        avatarImageView->setUser(details ? std::optional(details->header().author) : std::nullopt);
    }
    // The label gets the subject alone, its tooltip the whole message.
    const QString subject = details ? ConflictSides::subject(details->header().message) : QString();
    if (subjectTextField) {
        subjectTextField->setFullText(subject);
        subjectTextField->setToolTip(details ? details->header().message : QString());
    }
    if (authorDateTextField)
        authorDateTextField->setText(details ? WidgetExtensions::formatDateTime(details->header().authorDate) : QString());
}

} // namespace krel
