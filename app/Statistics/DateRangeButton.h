#pragma once

#include <QDate>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <utility>

namespace krel {

class DateRangePopover;

// A button titled with a period of days that opens the date-range popover and reports every
// change of the period.
class DateRangeButton : public QPushButton {
    Q_OBJECT
public:
    explicit DateRangeButton(QWidget* parent = nullptr);

    std::optional<QDate> minDate;
    std::optional<QDate> maxDate;

    // `start` must not lie after `end`.
    void setDateRange(QDate start, QDate end);
    const std::pair<QDate, QDate>& dateRange() const { return dateRange_; }
    void showDateRangePopover();
    DateRangePopover* popover() const;

signals:
    void dateRangeChanged();

private:
    void updateTitle();

    std::pair<QDate, QDate> dateRange_{QDate::currentDate(), QDate::currentDate()};
    QPointer<DateRangePopover> popover_;
};

} // namespace krel
