/*
 * Drives a date range button and the two pickers of its popover through a range inside fixed
 * limits. The steps build on each other, as each picker starts from the dates the step before
 * left.
 */
#include "Git/Text/DateText.h"
#include "Statistics/DateRangeButton.h"
#include "Statistics/DateRangePopover.h"
#include "ui/UiApplication.h"

#include <QDateEdit>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

TEST(DateRangeButton, PickersKeepTheirOrderAndLimitsAndEveryChangeIsReported)
{
    uiApplication();
    QWidget window;
    DateRangeButton button(&window);
    window.show();
    int changes = 0;
    QObject::connect(&button, &DateRangeButton::dateRangeChanged, [&] { ++changes; });
    button.minDate = QDate(2024, 1, 1);
    button.maxDate = QDate(2024, 12, 31);
    button.setDateRange(QDate(2024, 1, 5), QDate(2024, 3, 1));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(button.text(), mediumDate(QDate(2024, 1, 5)) + " - " + mediumDate(QDate(2024, 3, 1)));

    button.click();
    ASSERT_TRUE(button.popover());
    button.showDateRangePopover();
    EXPECT_EQ(window.findChildren<DateRangePopover*>().size(), 1) << "opening again leaves one popover";
    DateRangePopover* popover = button.popover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->startPicker()->date(), QDate(2024, 1, 5));
    EXPECT_EQ(popover->endPicker()->minimumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(popover->startPicker()->maximumDate(), QDate(2024, 12, 31));
    // The start goes to the limit, 1 January, and not back to its former 5 January; the next steps
    // count on that.
    popover->startPicker()->setDate(QDate(2023, 6, 1));
    EXPECT_EQ(popover->startPicker()->date(), QDate(2024, 1, 1)) << "refused below the minimum";

    changes = 0;
    // The end moves from 1 March to the start and leaves a range of one day.
    popover->endPicker()->setDate(QDate(2023, 12, 1)); // before the start: snaps to it
    EXPECT_EQ(popover->endPicker()->date(), QDate(2024, 1, 1));
    EXPECT_EQ(button.dateRange(), (std::pair{QDate(2024, 1, 1), QDate(2024, 1, 1)}));
    popover->startPicker()->setDate(QDate(2024, 2, 1)); // after the end: snaps back to it
    EXPECT_EQ(popover->startPicker()->date(), QDate(2024, 1, 1));
    popover->endPicker()->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(button.dateRange(), (std::pair{QDate(2024, 1, 1), QDate(2024, 3, 1)}));
    // The counter was reset before three picker changes. A snap sets a picker once more and may
    // report again, so the number is a lower bound.
    EXPECT_GE(changes, 3);
    EXPECT_TRUE(button.popover()) << "the button's popover stays open";
}
