#pragma once

// The user name, password and key passphrase the credential tests type and their servers expect.

#include <string>

namespace krel::test {

inline const std::string user = "tester";
inline const std::string password = "s3cret-Pa55";
inline const std::string passphrase = "correct horse";

} // namespace krel::test
