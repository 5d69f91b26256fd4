#pragma once

#include "Accounts/List/AccountManager.h"
#include "Credentials/HandleAskPassCommand.h"

namespace krel {

// Answers git's user-name and password questions from the hosting accounts: the first account
// of the prompt's host (and user, ignoring case) that has a token. A token goes only to the
// server the account signed in to, over https (plain http only to this machine).
namespace AccountCredentials {

std::optional<HandleAskPassCommand::Answer> answer(const AskPassRequest& request, const AccountManager& manager);
// Whether the account's token may answer a prompt for `url`.
bool serves(const Account& account, const QUrl& url);

} // namespace AccountCredentials

} // namespace krel
