#pragma once

#include "Credentials/HandleAskPassCommand.h"

namespace krel {

class UserDefaults;

// Plugs the accounts into the rest of the application: remotes' accounts and the chosen SSH keys
// for every git run. Once at launch.
void installAccounts(UserDefaults& userDefaults);
// What answers git's user-name and password questions from the accounts.
HandleAskPassCommand::AccountCredentials accountCredentials();
// Starts the notification polling and the background fetch once the windows are up.
void startAccountServices(UserDefaults& userDefaults);

} // namespace krel
