#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace krel {
class ThinProgressIndicator;

class BusyIndicator;
class JobItem;

// One job in the activity window's list: name, status, finish time, progress and Cancel.
class ActivityManagerTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit ActivityManagerTableCellView(QWidget* parent = nullptr);

    void configure(const JobItem& item);
    // The row is drawn selected or not.
    void setSelected(bool selected);

    QLabel* jobNameTextField() const { return jobNameTextField_; }
    QLabel* jobDetailsTextField() const { return jobDetailsTextField_; }
    QLabel* finishTimeTextField() const { return finishTimeTextField_; }
    ThinProgressIndicator* progressIndicator() const { return progressIndicator_; }
    BusyIndicator* busyIndicator() const { return busyIndicator_; }
    QLabel* warningImageView() const { return warningImageView_; }
    QToolButton* cancelButton() const { return cancelButton_; }

private:
    QLabel* jobNameTextField_;
    QLabel* jobDetailsTextField_;
    QLabel* finishTimeTextField_;
    ThinProgressIndicator* progressIndicator_;
    BusyIndicator* busyIndicator_;
    QLabel* warningImageView_;
    QToolButton* cancelButton_;
};

} // namespace krel
