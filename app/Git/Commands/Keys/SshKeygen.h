#pragma once

#include "Runs/GitRequest.h"

#include <QStringList>

namespace krel::git::keys {

// A run of ssh-keygen that answers its passphrase prompts, in order, with `passphrases`: they go
// through a pipe to our askpass helper, never on the command line or into the environment.
// Fails before running when the helper is missing or a passphrase holds a line break.
GitResponse runSshKeygen(const QStringList& arguments, const QStringList& passphrases);

} // namespace krel::git::keys
