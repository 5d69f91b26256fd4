#include "Accounts/AccountsFeature.h"

#include "Accounts/AccountCredentials.h"
#include "Accounts/List/AccountManager.h"
#include "Accounts/BackgroundFetch/AutomaticBackgroundFetchManager.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Credentials/HandleAskPassCommand.h"
#include "Runs/Environment/GitRunSettings.h"
#include "Sheets/ErrorWindowController.h"
#include "platform/UserDefaults.h"

namespace krel {

namespace {

void applySshKeys(UserDefaults& userDefaults)
{
    GitRunSettings settings = GitRunSettings::current();
    settings.sshKeys = userDefaults.value(PreferenceKey::sshKeys).value_or(QStringList());
    GitRunSettings::set(settings);
}

} // namespace

void installAccounts(UserDefaults& userDefaults)
{
    // Whichever git runs, its own credential helpers are asked before the askpass program.
    HandleAskPassCommand::setAccountCredentials(
        [](const AskPassRequest& request) { return AccountCredentials::answer(request, AccountManager::shared()); });
    RemoteAccounts::setSource([] { return AccountManager::shared().remoteAccounts(); });
    ErrorWindowController::gitHubAccountCount = [] {
        const QList<AccountPtr> accounts = AccountManager::shared().accounts();
        return int(std::count_if(accounts.begin(), accounts.end(),
                                 [](const AccountPtr& account) { return account->serviceType() == RemoteType::GitHub; }));
    };
    applySshKeys(userDefaults);
    QObject::connect(&userDefaults, &UserDefaults::valueChanged, &userDefaults, [&userDefaults](const QString& key) {
        if (key == PreferenceKey::sshKeys.key)
            applySshKeys(userDefaults);
    });
}

void startAccountServices(UserDefaults& userDefaults)
{
    RemoteServiceNotificationManager::shared().start();
    static auto* backgroundFetch = new AutomaticBackgroundFetchManager(userDefaults);
    backgroundFetch->start();
}

} // namespace krel
