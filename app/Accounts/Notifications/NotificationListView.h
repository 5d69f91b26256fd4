#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QProgressBar;
class QToolButton;

namespace krel {

class NotificationListModel;
class RemoteServiceNotificationManager;

// The popup list of the hosting notifications, with a refresh button that turns into a busy
// indicator while a pass runs. A click on a row opens its page, marks it read and closes the list.
class NotificationListView : public QWidget {
    Q_OBJECT
public:
    explicit NotificationListView(RemoteServiceNotificationManager& manager, QWidget* parent = nullptr);

    QListView* tableView() const { return tableView_; }
    QToolButton* refreshButton() const { return refreshButton_; }
    QProgressBar* busyIndicator() const { return busyIndicator_; }
    QLabel* errorLabel() const { return errorLabel_; }
    QLabel* emptyLabel() const { return emptyLabel_; }
    NotificationListModel* model() const { return model_; }

    void updateBusyState();
    void updateErrors();
    void updateEmptyState();
    void openRow(int row);

private:
    RemoteServiceNotificationManager& manager_;
    NotificationListModel* model_;
    QListView* tableView_;
    QToolButton* refreshButton_;
    QProgressBar* busyIndicator_;
    QLabel* errorLabel_;
    QLabel* emptyLabel_;
};

} // namespace krel
