/*
 * Connects the accounts to the code that runs git: registers where remotes find their accounts,
 * copies the stored SSH keys into the git run settings at once and on each later change, supplies
 * the askpass answers and starts the two periodic services.
 */
#include "Accounts/AccountsFeature.h"

#include "Accounts/AccountCredentials.h"
#include "Accounts/List/AccountManager.h"
#include "Accounts/BackgroundFetch/AutomaticBackgroundFetchManager.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Runs/Environment/GitRunSettings.h"
#include "platform/UserDefaults.h"

namespace krel {

namespace {

void applySshKeys(UserDefaults& userDefaults)
{
    // Starts from the current settings, so that putting them back changes the keys alone; an unset
    // preference gives an empty list.
    GitRunSettings settings = GitRunSettings::current();
    settings.sshKeys = userDefaults.value(PreferenceKey::sshKeys).value_or(QStringList());
    GitRunSettings::set(settings);
}

} // namespace

void installAccounts(UserDefaults& userDefaults)
{
    RemoteAccounts::setSource([] { return AccountManager::shared().remoteAccounts(); });
    applySshKeys(userDefaults);
    QObject::connect(&userDefaults, &UserDefaults::valueChanged, &userDefaults, [&userDefaults](const QString& key) {
        if (key == PreferenceKey::sshKeys.key)
            applySshKeys(userDefaults);
    });
}

HandleAskPassCommand::AccountCredentials accountCredentials()
{
    // Whichever git runs, its own credential helpers are asked before the askpass program.
    return [](const AskPassRequest& request) { return AccountCredentials::answer(request, AccountManager::shared()); };
}

void startAccountServices(UserDefaults& userDefaults)
{
    RemoteServiceNotificationManager::shared().start();
    // Created on the first call only; a further call restarts the same manager's timer.
    static auto* backgroundFetch = new AutomaticBackgroundFetchManager(userDefaults);
    backgroundFetch->start();
}

} // namespace krel
