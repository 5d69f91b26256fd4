#pragma once

#include "Credentials/HandleAskPassCommand.h"

namespace krel {

class SingleInstance;

// Serves the helper programs' calls on the instance's bus object: askpass questions, answered
// from `accounts` first, and rebase todo lists (the shell launcher's requests open windows, so
// the application hands them to the windows itself). The children learn the instance's bus name.
void serveHelperRequests(SingleInstance& instance, HandleAskPassCommand::AccountCredentials accounts = {});

} // namespace krel
