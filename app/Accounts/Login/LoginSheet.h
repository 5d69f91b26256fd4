#pragma once

#include "Accounts/List/Account.h"
#include "Hosting/Login/OAuthLoopbackFlow.h"
#include "Hosting/Services/HostingModels.h"
#include "Sheets/KrelSheetController.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace krel {
class HyperlinkTextField;

class AccountManager;

// What every login sheet shares: Submit follows the input, the entered credential is tried
// against the service off the GUI thread, and only a signed-in user is kept: the credential in
// the keychain first, then the account in the list. A renewed account is replaced only after the
// new credential is saved, and its old credential goes when it was kept under another key.
class LoginSheet : public KrelSheetController {
    Q_OBJECT
public:
    // `account`: the account whose token is renewed, or none for a new one.
    explicit LoginSheet(AccountPtr account, QWidget* parent = nullptr);

    // Before a sign-in the renewed account; after a successful one the new account.
    const AccountPtr& account() const { return account_; }
    // The list the new account goes to; the application's unless told.
    void setAccountManager(AccountManager& manager) { accountManager_ = &manager; }
    void updateSubmitButton();

    QPointer<HyperlinkTextField> hintHyperlinkLabel;
    QPointer<QLabel> hintLabel;

    // Where a sheet with a browser sign-in reaches its service: the API, and the pages of the
    // browser sign-in.
    struct ServiceEndpoints {
        QUrl apiRoot;
        OAuthLoopbackFlow::Endpoints oauth;
    };

    static const QString signingInText;
    static const QString cannotSaveText;
    static const QString alreadyAddedText;

    void cancelSheet() override;

signals:
    // A sign-in ended: the sheet shows the failure, or it has ended with the new account.
    void signInEnded();

protected:
    struct SignIn {
        QString operation; // names the run in the log
        // Asks the service for the signed-in user; runs on a worker.
        std::function<RestResult<User>()> requestUser;
        // Keeps the secret for the user; runs on a worker (the keychain is a bus call away).
        std::function<bool(const User&)> saveCredential;
        std::function<AccountPtr(const User&)> makeAccount;
    };

    void startSignIn(SignIn signIn);
    // Signs in in the browser on a sheet over this one, then goes on with the token's sign-in; a
    // closed browser sheet leaves this one as it was.
    void signInWithOAuth(RemoteType kind, std::optional<QString> proposedLogin, OAuthLoopbackFlow::Endpoints endpoints,
                         std::function<SignIn(const OAuthToken&)> signIn);
    // The sign-in methods: OAuth (tag 0) only while the application has a client for it, and the
    // token (tag 1). `oauthSelected` picks the first when it is offered.
    QComboBox* addMethodChoice(RemoteType kind, const QString& oauthTitle, const QString& tokenTitle, bool oauthSelected);
    static bool isOAuthSelected(const QComboBox* choice);
    void setBusy(bool busy);
    void showFailure(const QString& text, const QString& operation);
    // Typing hides an earlier failure.
    void inputChanged();
    // Adds a row; text fields re-evaluate Submit as they change.
    void addRow(const QString& label, QWidget* field);
    QLineEdit* addTextField(const QString& label, bool secret, const QString& placeholder = {});
    // The pair that tells where a token is made; shown by the sheet when it has one.
    void addHint(const QString& text, const QString& linkText, const QString& link);

    QFormLayout* form() const { return form_; }

private:
    AccountPtr account_;
    AccountManager* accountManager_;
    QFormLayout* form_;
    std::shared_ptr<std::atomic<bool>> signInCancelled_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace krel
