#include "Statistics/DateRangePopover.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>

namespace krel {

DateRangePopover::DateRangePopover(QWidget* parent)
    : QWidget(parent, Qt::Popup), startPicker_(new QDateEdit(this)), endPicker_(new QDateEdit(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout(this);
    form->addRow(tr("From:"), startPicker_);
    form->addRow(tr("To:"), endPicker_);
    for (QDateEdit* picker : {startPicker_, endPicker_}) {
        picker->setDisplayFormat(QStringLiteral("d MMM yyyy"));
        // Far limits by default: QDateEdit's own stop at 1752 and 9999.
        picker->setMinimumDate(QDate(1970, 1, 1));
        // A typed date counts once it is complete (Return or leaving the field): every digit
        // on its way would be taken as the new date, and the statistics page closes the popup
        // on each change.
        picker->setKeyboardTracking(false);
    }
    updateDatePickers();
    connect(startPicker_, &QDateEdit::dateChanged, this, &DateRangePopover::startChanged);
    connect(endPicker_, &QDateEdit::dateChanged, this, &DateRangePopover::endChanged);
}

void DateRangePopover::updateDatePickers()
{
    updating_ = true;
    if (minDate) {
        startPicker_->setMinimumDate(*minDate);
        endPicker_->setMinimumDate(*minDate);
    }
    if (maxDate) {
        endPicker_->setMaximumDate(*maxDate);
        startPicker_->setMaximumDate(*maxDate);
    }
    startPicker_->setDate(start);
    endPicker_->setDate(end);
    updating_ = false;
}

void DateRangePopover::popUp(QWidget* anchor)
{
    resize(std::max(anchor->width(), sizeHint().width()), sizeHint().height());
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    // A popup's keys go to its own focus widget, and the window system gives it none: without
    // this, typing or arrows did nothing until the user clicked a field.
    startPicker_->setFocus(Qt::PopupFocusReason);
    startPicker_->setSelectedSection(QDateTimeEdit::DaySection);
}

void DateRangePopover::startChanged()
{
    if (updating_)
        return;
    if (startPicker_->date() > endPicker_->date()) {
        updating_ = true;
        startPicker_->setDate(endPicker_->date());
        updating_ = false;
    }
    emit dateRangeChanged(startPicker_->date(), endPicker_->date());
}

void DateRangePopover::endChanged()
{
    if (updating_)
        return;
    if (endPicker_->date() < startPicker_->date()) {
        updating_ = true;
        endPicker_->setDate(startPicker_->date());
        updating_ = false;
    }
    emit dateRangeChanged(startPicker_->date(), endPicker_->date());
}

void DateRangePopover::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the range as it was: the field losing focus as the popup closes would
    // otherwise take a half-typed date.
    if (event->matches(QKeySequence::Cancel))
        updating_ = true;
    QWidget::keyPressEvent(event);
}

void DateRangePopover::hideEvent(QHideEvent* event)
{
    emit closed();
    QWidget::hideEvent(event);
}

} // namespace krel
