#pragma once

#include "Accounts/List/Account.h"
#include "Sheets/KrelSheetController.h"

#include <QPointer>

class QListView;
class QStandardItemModel;

namespace krel {

class AccountManager;

// The first step of adding a hosting account: one tile per kind of service; "Log in" or a
// double click opens that kind's login sheet over this one, and its new account ends this sheet.
class AddServiceWindowController : public KrelSheetController {
    Q_OBJECT
public:
    explicit AddServiceWindowController(AccountManager& accounts, QWidget* parent = nullptr);

    AccountPtr outAccount;
    const QList<RemoteType>& services() const { return services_; }
    QPointer<QListView> collectionView;

    bool isInputValid() const override;
    void submit() override;
    void openLoginSheet(RemoteType kind);

private:
    void updateSubmitButton();

    AccountManager& accountManager_;
    QList<RemoteType> services_;
    QStandardItemModel* model_;
};

} // namespace krel
