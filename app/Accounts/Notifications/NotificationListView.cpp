/*
 * Lays out the popup once and from then on follows signals: the manager's tell when a pass starts
 * or ends and when its errors may have changed, the model's reset when the rows have. Each update
 * method reads the current state from the manager or the model and shows or hides widgets to
 * match, so they can run repeatedly and in any order. The popup keeps no notification data of its
 * own; openRow() hands the read mark back to the manager.
 */
#include "Accounts/Notifications/NotificationListView.h"

#include "Accounts/Notifications/NotificationCardDelegate.h"
#include "Accounts/Notifications/NotificationListModel.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Hosting/WebLinks.h"
#include "Appearance/Theme.h"
#include "Widgets/Images/UrlImageLoader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

NotificationListView::NotificationListView(RemoteServiceNotificationManager& manager, QWidget* parent)
    : QWidget(parent, Qt::Popup), manager_(manager), model_(new NotificationListModel(manager, this)),
      tableView_(new QListView(this)), refreshButton_(new QToolButton(this)), busyIndicator_(new QProgressBar(this)),
      errorLabel_(new QLabel(this)), emptyLabel_(new QLabel(tr("No notifications"), this))
{
    // Closing destroys the popup, so whoever keeps a pointer to it needs one that clears itself,
    // as the manager's QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Notifications"));
    setAccessibleName(tr("Notifications"));
    resize(360, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(tr("Notifications"), this));
    header->addStretch();
    // An empty range makes Qt draw a bar that moves without claiming any progress.
    busyIndicator_->setRange(0, 0);
    busyIndicator_->setMaximumWidth(60);
    busyIndicator_->setTextVisible(false);
    refreshButton_->setIcon(Theme::image(QStringLiteral("RefreshIcon")));
    refreshButton_->setToolTip(tr("Refresh"));
    refreshButton_->setAccessibleName(tr("Refresh"));
    header->addWidget(busyIndicator_);
    header->addWidget(refreshButton_);
    layout->addLayout(header);
    errorLabel_->setWordWrap(true);
    errorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Error texts land here; as plain text, a tag inside one is shown and not interpreted.
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setAccessibleName(tr("Refresh errors"));
    layout->addWidget(errorLabel_);
    tableView_->setModel(model_);
    tableView_->setAccessibleName(tr("Notifications"));
    // A loader per opening tries again what failed before; what came in stays in the manager's cache.
    auto* avatars = new UrlImageLoader(this, manager.avatarCache());
    tableView_->setItemDelegate(new NotificationCardDelegate(*avatars, tableView_));
    connect(avatars, &UrlImageLoader::imageReady, tableView_->viewport(), qOverload<>(&QWidget::update));
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    // The view measures one card and uses its size for the rest, so the cards must not differ in
    // height.
    tableView_->setUniformItemSizes(true);
    tableView_->setMouseTracking(true);
    layout->addWidget(tableView_);
    emptyLabel_->setAlignment(Qt::AlignCenter);
    layout->addWidget(emptyLabel_);

    connect(refreshButton_, &QToolButton::clicked, &manager, &RemoteServiceNotificationManager::refresh);
    connect(&manager, &RemoteServiceNotificationManager::isUpdatingChanged, this, &NotificationListView::updateBusyState);
    connect(&manager, &RemoteServiceNotificationManager::notificationsChanged, this, &NotificationListView::updateErrors);
    // A single click opens; the second click of a double click lands on a closed list.
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
    connect(model_, &QAbstractItemModel::modelReset, this, &NotificationListView::updateEmptyState);
    // Signals report changes only; a popup opened during a pass or after a failed one needs the
    // present state now.
    updateBusyState();
    updateErrors();
    updateEmptyState();
}

// A blank list reads as one still loading or broken; it says there is nothing instead.
void NotificationListView::updateEmptyState()
{
    const bool empty = model_->rowCount() == 0;
    emptyLabel_->setVisible(empty);
    tableView_->setVisible(!empty);
}

void NotificationListView::updateErrors()
{
    const QStringList& errors = manager_.errors();
    // Two failed accounts give three lines: the heading and one for each.
    errorLabel_->setText(errors.isEmpty() ? QString() : "Could not refresh:\n" + errors.join(u'\n'));
    errorLabel_->setVisible(!errors.isEmpty());
}

void NotificationListView::updateBusyState()
{
    busyIndicator_->setVisible(manager_.isUpdating());
    refreshButton_->setVisible(!manager_.isUpdating());
}

void NotificationListView::openRow(int row)
{
    const RemoteServiceNotification* notification = model_->notification(row);
    if (!notification)
        return;
    // A copy, as the pointer leads into the manager's list, which markAsRead() writes to while it
    // still compares against the id.
    const RemoteServiceNotification item = *notification;
    WebLinks::open(item.targetUrl);
    manager_.markAsRead(item.id);
    // Last, because closing also schedules the popup's deletion.
    close();
}

} // namespace krel
