#include "Statistics/DateRangeButton.h"

#include "Git/Text/DateText.h"
#include "Statistics/DateRangePopover.h"

namespace krel {

DateRangeButton::DateRangeButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &DateRangeButton::showDateRangePopover);
}

void DateRangeButton::setDateRange(QDate start, QDate end)
{
    dateRange_ = {start, end};
    updateTitle();
    emit dateRangeChanged();
}

void DateRangeButton::updateTitle() { setText(mediumDate(dateRange_.first) + " - " + mediumDate(dateRange_.second)); }

void DateRangeButton::showDateRangePopover()
{
    // One popover at a time: an open one is filled again. (Closing it first would move the
    // activation, which closes every popup, the new one included.)
    DateRangePopover* popover = popover_ ? popover_.data() : new DateRangePopover(this);
    popover->minDate = minDate;
    popover->maxDate = maxDate;
    popover->start = dateRange_.first;
    popover->end = dateRange_.second;
    popover->updateDatePickers();
    connect(popover, &DateRangePopover::dateRangeChanged, this, &DateRangeButton::setDateRange, Qt::UniqueConnection);
    popover->popUp(this);
    popover_ = popover;
}

DateRangePopover* DateRangeButton::popover() const { return popover_; }

} // namespace krel
