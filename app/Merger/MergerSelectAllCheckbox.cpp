/*
 * Keeps the drawn frame, the stored state and the inner check box in step, and tells a user's
 * toggle from a state set by code. A click on the box or elsewhere in the header ends in the box's
 * toggled signal, which updates the stored state and then emits userToggled. A state set by code
 * goes the opposite way, from the stored state to the box, and emits nothing.
 */
#include "Merger/MergerSelectAllCheckbox.h"

#include "Appearance/Theme.h"
#include "Widgets/Images/GitAvatarImageView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace krel {

MergerSelectAllCheckbox::MergerSelectAllCheckbox(QWidget* parent)
    : QWidget(parent)
    , checkbox_(new QCheckBox(this))
    , stashTextField_(ConflictSideLabels::makeLabel(this, 9, true))
{
    labels_.gitPointTextField = ConflictSideLabels::makeLabel(this, 10, false);
    labels_.gitPointImageView = new QLabel(this);
    labels_.avatarImageView = new GitAvatarImageView(this);
    labels_.subjectTextField = ConflictSideLabels::makeSubjectLabel(this);
    labels_.authorDateTextField = ConflictSideLabels::makeLabel(this, 8.5, true);
    labels_.gitPointImageView->setFixedSize(14, 14);
    labels_.gitPointImageView->setScaledContents(true);
    labels_.avatarImageView->setFixedSize(16, 16);
    labels_.avatarImageView->hide();
    labels_.gitPointImageView->hide();
    // Long names give way; the date keeps its width.
    labels_.gitPointTextField->setMinimumWidth(20);
    labels_.authorDateTextField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    stashTextField_->setText(tr("Applied changes"));
    stashTextField_->hide();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 3, 8, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    // The box spans both rows: the side's icon and name are beside it in the first, the avatar,
    // subject and date in the second.
    grid->addWidget(checkbox_, 0, 0, 2, 1, Qt::AlignVCenter);
    grid->addWidget(labels_.gitPointImageView, 0, 1);
    grid->addWidget(labels_.gitPointTextField, 0, 2, 1, 2);
    grid->addWidget(labels_.avatarImageView, 1, 1);
    auto* second = new QHBoxLayout;
    second->addWidget(labels_.subjectTextField, 1);
    second->addWidget(stashTextField_);
    second->addWidget(labels_.authorDateTextField);
    grid->addLayout(second, 1, 2, 1, 2);
    grid->setColumnStretch(2, 1);
    setMinimumHeight(40);
    // Toggled, not clicked: a screen reader's toggle action clicks nothing.
    connect(checkbox_, &QCheckBox::toggled, this, &MergerSelectAllCheckbox::checkboxChanged);
}

void MergerSelectAllCheckbox::setOn(bool on)
{
    on_ = on;
    update();
    // Within checkboxChanged the box already has the new state, so it is not written back. For a
    // call from code the blocker keeps setChecked from running checkboxChanged, which would emit
    // userToggled.
    if (!updateInProgress_) {
        const QSignalBlocker quiet(checkbox_);
        checkbox_->setChecked(on);
    }
}

void MergerSelectAllCheckbox::checkboxChanged()
{
    updateInProgress_ = true;
    setOn(checkbox_->isChecked());
    emit userToggled();
    updateInProgress_ = false;
}

void MergerSelectAllCheckbox::mouseReleaseEvent(QMouseEvent* event)
{
    // The position is tested at release, so letting go outside the header changes nothing. click()
    // then takes the same path as a click on the box itself.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        checkbox_->click();
}

void MergerSelectAllCheckbox::setGitPoint(std::shared_ptr<const GitPoint> gitPoint)
{
    gitPoint_ = std::move(gitPoint);
    // This goes first because the accessible name below is read back from the label.
    labels_.showGitPoint(gitPoint_);
    // The box has no text of its own: a screen reader names it by the side it takes.
    checkbox_->setAccessibleName(tr("Take all changes of %1").arg(labels_.gitPointTextField->text()));
    if (gitPoint_ && gitPoint_->friendlyName() == u"stash/patch")
        stashTextField_->show();
    update();
}

void MergerSelectAllCheckbox::setRevisionDetails(RevisionDetailsPtr details)
{
    revisionDetails_ = std::move(details);
    labels_.showRevisionDetails(revisionDetails_);
    update();
}

void MergerSelectAllCheckbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = Theme::shared();
    painter.setPen(QPen((on_ ? theme.mergeConflictBorderColor : theme.separatorColor).color(palette()), 1));
    // The inset leaves room for the line's antialiased edge: a header of 200 by 40 gets a frame of
    // 197 by 37.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
}

} // namespace krel
