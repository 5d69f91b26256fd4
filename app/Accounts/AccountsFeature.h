#pragma once

namespace krel {

class UserDefaults;

// Plugs the accounts into the rest of the application: askpass answers, remotes' accounts and
// the chosen SSH keys for every git run. Once at launch.
void installAccounts(UserDefaults& userDefaults);
// Starts the notification polling and the background fetch once the windows are up.
void startAccountServices(UserDefaults& userDefaults);

} // namespace krel
