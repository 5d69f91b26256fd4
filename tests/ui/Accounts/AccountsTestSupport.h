#pragma once

// What the account tests share: the accounts plugged into the application once, and accounts of
// the shared list that go (with their stored tokens) when the test ends.

#include "Accounts/List/AccountManager.h"
#include "Accounts/AccountsFeature.h"
#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "platform/UserDefaults.h"

namespace krel::test {

inline void installAccountsOnce()
{
    static const bool installed = [] {
        installAccounts(UserDefaults::standard());
        return true;
    }();
    (void)installed;
}

// Adds accounts to the shared list, each with a token in the keychain, and logs them out again.
class SharedAccounts {
public:
    SharedAccounts() = default;
    SharedAccounts(const SharedAccounts&) = delete;
    SharedAccounts& operator=(const SharedAccounts&) = delete;
    ~SharedAccounts()
    {
        for (const AccountPtr& account : AccountManager::shared().accounts())
            AccountManager::shared().logOut(*account);
    }

    AccountPtr add(krel::RemoteType type, const QUrl& server, const QString& username, const std::optional<QString>& token,
                   bool notifications = false)
    {
        if (token)
            PrivateAccessTokenAuthentication(server, username, Secret(*token)).save();
        AccountPtr account = Account::create(type, RestServiceAuthenticationType::accessToken, server, std::nullopt,
                                             username, std::nullopt, notifications);
        AccountManager::shared().addOrReplace(account);
        return account;
    }
};

} // namespace krel::test
