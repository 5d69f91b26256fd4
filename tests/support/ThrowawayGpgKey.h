#pragma once

#include "support/TestRepo.h"

#include <string>

namespace krel::test {

// A secret key made for one test in a private GNUPGHOME, which the git runs of the test use.
// `fingerprint()` is empty when gpg could not make one in time; the test then skips.
class ThrowawayGpgKey {
public:
    ThrowawayGpgKey();
    ~ThrowawayGpgKey();
    ThrowawayGpgKey(const ThrowawayGpgKey&) = delete;
    ThrowawayGpgKey& operator=(const ThrowawayGpgKey&) = delete;

    const std::string& fingerprint() const { return fingerprint_; }
    const std::string& failure() const { return failure_; }

private:
    TempDir home_;
    std::string fingerprint_;
    std::string failure_;
};

} // namespace krel::test
