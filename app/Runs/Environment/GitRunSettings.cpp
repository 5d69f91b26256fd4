#include "Runs/Environment/GitRunSettings.h"

#include <mutex>

namespace krel {

namespace {
std::mutex mutex;
GitRunSettings& stored()
{
    static GitRunSettings settings;
    return settings;
}
} // namespace

GitRunSettings GitRunSettings::current()
{
    std::lock_guard lock(mutex);
    return stored();
}

void GitRunSettings::set(GitRunSettings settings)
{
    std::lock_guard lock(mutex);
    stored() = std::move(settings);
}

} // namespace krel
