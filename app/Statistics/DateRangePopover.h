#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QDateEdit;

namespace krel {

// A start and an end date picker in a popup. The picker the user moved gives way when the two
// would cross, and every change is reported.
class DateRangePopover : public QWidget {
    Q_OBJECT
public:
    explicit DateRangePopover(QWidget* parent = nullptr);

    QDate start = QDate::currentDate();
    QDate end = QDate::currentDate();
    std::optional<QDate> minDate;
    std::optional<QDate> maxDate;

    // Pushes the limits and dates above into the pickers.
    void updateDatePickers();
    // Opens below `anchor`, as wide as it.
    void popUp(QWidget* anchor);

    QDateEdit* startPicker() const { return startPicker_; }
    QDateEdit* endPicker() const { return endPicker_; }

signals:
    void dateRangeChanged(QDate start, QDate end);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startChanged();
    void endChanged();

    QDateEdit* startPicker_;
    QDateEdit* endPicker_;
    bool updating_ = false;
};

} // namespace krel
