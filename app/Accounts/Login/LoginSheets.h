#pragma once

#include "Accounts/List/Account.h"

namespace krel {

class LoginSheet;

// The login sheet of a hosting kind, not yet shown: for `account` it renews that account's token,
// without one it adds an account. The public GitLab site is preset for a new GitLab account.
// Null for a kind that has no accounts.
LoginSheet* loginController(RemoteType kind, const AccountPtr& account);

} // namespace krel
