/*
 * Lays out one activity row as a grid of labels, indicators and a Cancel button, then fills and
 * colours it. The constructor makes the widgets once and configure() puts a job's data into them
 * each time. It takes texts and flags from the JobItem but reads progress and the Cancel state
 * straight from the live job, so the item's update() should have run just before for the two to
 * agree. setSelected() touches colours alone and can be called separately.
 */
#include "Activity/ActivityManagerTableCellView.h"

#include "Activity/JobItem.h"
#include "Appearance/Theme.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Appearance/ThemeColorRoles.h"
#include "Widgets/Layout/ThinProgressIndicator.h"

#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace krel {

ActivityManagerTableCellView::ActivityManagerTableCellView(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    warningImageView_ = new QLabel(this);
    warningImageView_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(14, 14));
    jobNameTextField_ = new QLabel(this);
    jobDetailsTextField_ = new QLabel(this);
    QFont small = jobDetailsTextField_->font();
    // The second line and the time are set at 85 percent of the label's font size, so 10 points
    // become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    jobDetailsTextField_->setFont(small);
    finishTimeTextField_ = new QLabel(this);
    finishTimeTextField_->setFont(small);
    busyIndicator_ = new BusyIndicator(this);
    progressIndicator_ = new ThinProgressIndicator(this);
    progressIndicator_->setRange(0, 100);
    cancelButton_ = new QToolButton(this);
    cancelButton_->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    cancelButton_->setToolTip(tr("Cancel"));
    cancelButton_->setAccessibleName(tr("Cancel"));
    cancelButton_->setAutoRaise(true);
    grid->addWidget(warningImageView_, 0, 0, 2, 1);
    grid->addWidget(jobNameTextField_, 0, 1);
    grid->addWidget(finishTimeTextField_, 0, 2, Qt::AlignRight);
    grid->addWidget(jobDetailsTextField_, 1, 1);
    // The busy indicator and Cancel stand beside both text lines, so the three lines and the bar
    // fit the row's height; a squeezed layout would give the bar none.
    grid->addWidget(busyIndicator_, 0, 3, 2, 1, Qt::AlignVCenter);
    grid->addWidget(cancelButton_, 0, 4, 2, 1, Qt::AlignVCenter);
    progressIndicator_->setFixedHeight(progressIndicator_->sizeHint().height());
    grid->addWidget(progressIndicator_, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Gives the labels their unselected colours at once; it uses all three text labels, so it must
    // come after they are made.
    setSelected(false);
}

void ActivityManagerTableCellView::configure(const JobItem& item)
{
    jobNameTextField_->setText(item.name);
    jobDetailsTextField_->setText(item.statusString);
    // One label serves both times: runningFor is empty unless the job runs, and then the finish
    // time shows.
    finishTimeTextField_->setText(item.runningFor.isEmpty() ? item.finished : item.runningFor);
    finishTimeTextField_->setToolTip(item.duration);
    warningImageView_->setVisible(item.isFailed);
    // The mark says in words what its icon shows.
    warningImageView_->setAccessibleName(!item.isFailed ? QString()
                                         : item.monitorState == JobMonitorState::canceled ? tr("Canceled")
                                                                                          : tr("Failed"));
    // item.isRunning goes false once a running job is canceled, so the busy indicator stops while
    // the job winds down; the bar below tests the job's own status and can stay.
    busyIndicator_->setRunning(item.isRunning);
    const auto& monitor = item.job->monitor();
    const bool running = item.job->status() == Job::Status::running;
    const auto progress = monitor->progress();
    progressIndicator_->setVisible(running && progress.has_value());
    // Squeezes 0 to 100 into 5 to 100, so a bar shows a sliver even at the start: 0 gives 5, 40
    // gives 43 and 100 gives 100.
    if (running && progress)
        progressIndicator_->setProgress(*progress * 0.95 + 5);
    // A canceled job may still be running, but Cancel is no longer offered for it.
    cancelButton_->setVisible(running && monitor->state() != JobMonitorState::canceled);
}

void ActivityManagerTableCellView::setSelected(bool selected)
{
    const Theme& theme = Theme::shared();
    const ThemeColor& detail = selected ? theme.tableViewSelectedText30Color : theme.tableViewText30Color;
    setThemeColor(jobNameTextField_, QPalette::WindowText, selected ? theme.tableViewSelectedTextColor : theme.tableViewTextColor);
    setThemeColor(jobDetailsTextField_, QPalette::WindowText, detail);
    setThemeColor(finishTimeTextField_, QPalette::WindowText, detail);
}

} // namespace krel
