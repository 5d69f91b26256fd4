#pragma once

// The user name, password and key passphrase the credential tests type and their servers expect.
// The secrets are the test process's own: the leak watch scans every process of the machine, and
// a suite running beside it (making its key with ssh-keygen -N) must not look like a leak.

#include <string>

#include <unistd.h>

namespace krel::test {

inline const std::string user = "tester";
inline const std::string password = "s3cret-Pa55-" + std::to_string(::getpid());
inline const std::string passphrase = "correct horse " + std::to_string(::getpid());

} // namespace krel::test
