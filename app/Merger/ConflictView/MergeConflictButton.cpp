/*
 * A checkable button that shows one side of a conflict: its git point and change type above a
 * line, its commit's avatar, subject and date below. The setters may come in any order; each
 * stores its value, updates its labels and then rebuilds the accessible text from what the labels
 * hold. The labels draw themselves, while paintEvent() adds just the border.
 */
#include "Merger/ConflictView/MergeConflictButton.h"

#include "Appearance/Theme.h"
#include "Widgets/Images/GitAvatarImageView.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace krel {

MergeConflictButton::MergeConflictButton(QWidget* parent)
    : QAbstractButton(parent)
    , changeTypeTextField_(ConflictSideLabels::makeLabel(this, 9, true))
    , changeTypeImageView_(new QLabel(this))
{
    // The checked state marks the chosen side and selects the border colour.
    setCheckable(true);
    labels_.gitPointTextField = ConflictSideLabels::makeLabel(this, 11, false);
    labels_.gitPointImageView = new QLabel(this);
    labels_.avatarImageView = new GitAvatarImageView(this);
    labels_.subjectTextField = ConflictSideLabels::makeSubjectLabel(this);
    labels_.authorDateTextField = ConflictSideLabels::makeLabel(this, 8.5, true);
    for (QWidget* image : {static_cast<QWidget*>(labels_.gitPointImageView.data()),
                           static_cast<QWidget*>(changeTypeImageView_), static_cast<QWidget*>(labels_.avatarImageView.data())}) {
        image->setFixedSize(16, 16);
        // The images let clicks through to the button, as the text labels already do.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    labels_.gitPointImageView->setScaledContents(true);
    changeTypeImageView_->setScaledContents(true);
    // The icon and avatar stay hidden until a setter brings a git point or a commit.
    labels_.gitPointImageView->hide();
    labels_.avatarImageView->hide();
    // An explicit minimum replaces the one a label takes from its text, so a long name is clipped
    // instead of forcing the button wider.
    labels_.gitPointTextField->setMinimumWidth(20);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(15, 13, 15, 10);
    grid->setHorizontalSpacing(6);
    grid->addWidget(labels_.gitPointImageView, 0, 0);
    grid->addWidget(labels_.gitPointTextField, 0, 1);
    grid->addWidget(changeTypeImageView_, 0, 2);
    grid->addWidget(changeTypeTextField_, 0, 3);
    grid->addWidget(line, 1, 1, 1, 3);
    grid->addWidget(labels_.avatarImageView, 2, 0);
    // The subject spans columns 1 and 2, which leaves column 3 to the date, below the change type.
    grid->addWidget(labels_.subjectTextField, 2, 1, 1, 2);
    grid->addWidget(labels_.authorDateTextField, 2, 3);
    // Column 1 takes the spare width, so the change type and date keep to the right edge.
    grid->setColumnStretch(1, 1);
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

// A fixed preferred size, so that long names or subjects do not alter it.
QSize MergeConflictButton::sizeHint() const { return QSize(300, 72); }

void MergeConflictButton::setGitPoint(std::shared_ptr<const GitPoint> gitPoint)
{
    gitPoint_ = std::move(gitPoint);
    labels_.showGitPoint(gitPoint_);
    // Must follow the label update, because the accessible name is read back from the label.
    updateAccessibleText();
}

void MergeConflictButton::setRevisionDetails(RevisionDetailsPtr details)
{
    revisionDetails_ = std::move(details);
    labels_.showRevisionDetails(revisionDetails_);
    updateAccessibleText();
}

void MergeConflictButton::setChange(const QString& changeType, const QIcon& icon)
{
    changeType_ = changeType;
    changeTypeTextField_->setText(changeType);
    changeTypeImageView_->setPixmap(icon.pixmap(16, 16));
    updateAccessibleText();
}

// The button has no text of its own: a screen reader reads the side from its labels.
void MergeConflictButton::updateAccessibleText()
{
    QStringList name{labels_.gitPointTextField->text(), changeType_};
    // Empty parts are removed so that no stray comma is read: with no git point and the change
    // type "Modified", the name is "Modified" and not ", Modified".
    name.removeAll(QString());
    setAccessibleName(name.join(QStringLiteral(", ")));
    QStringList description{labels_.subjectTextField->fullText(), labels_.authorDateTextField->text()};
    description.removeAll(QString());
    setAccessibleDescription(description.join(QStringLiteral(", ")));
}

void MergeConflictButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = Theme::shared();
    const ThemeColor& color = isChecked() ? theme.mergeConflictBorderColor : theme.mergeConflictBorderSelectedColor;
    painter.setPen(QPen(color.color(palette()), 1));
    // The inset of 1.5 puts the 1-wide line on half pixels, so its straight edges fill whole
    // pixels at a scale of 1. At 300 by 72 the rectangle is 297 by 69, and the left edge covers x
    // from 1 to 2.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
}

} // namespace krel
