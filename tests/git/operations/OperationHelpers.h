#pragma once

#include "Git/Reference.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"
#include "support/TestRepo.h"

#include <memory>
#include <string>

namespace krel::test {

inline std::shared_ptr<JobMonitor> newMonitor() { return std::make_shared<JobMonitor>(); }

// The local branch `name` of the repository as the model holds it.
Reference localBranch(TestRepo& repo, const std::string& name);

// What a failed result says, for assertion messages.
template <class T>
std::string describe(const GitResult<T>& result)
{
    return result.ok() ? std::string("success") : result.error().description().toStdString();
}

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
