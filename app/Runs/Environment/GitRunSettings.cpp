/*
 * Keeps one process-wide settings value behind a mutex, handed out and replaced as whole copies.
 * follow fills it from the preferences at once, then again whenever one of three keys changes.
 */
#include "Runs/Environment/GitRunSettings.h"

#include "platform/UserDefaults.h"

#include <mutex>

namespace krel {

namespace {
std::mutex mutex;
GitRunSettings& stored()
{
    static GitRunSettings settings;
    return settings;
}
void applyPreferences(const UserDefaults& defaults)
{
    // Starts from the current value so that sshKeys, which is not read from the preferences here,
    // survives the update.
    GitRunSettings settings = GitRunSettings::current();
    settings.gitInstance = GitInstance::of(defaults.gitInstance());
    const int mode = defaults.value(PreferenceKey::envPathMode);
    // A number outside 0 to 2, such as 7, names no enumerator and counts as brewAndParent.
    settings.envPathMode = mode >= 0 && mode <= 2 ? EnvPathMode(mode) : EnvPathMode::brewAndParent;
    GitRunSettings::set(settings);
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

void GitRunSettings::follow(UserDefaults& defaults)
{
    applyPreferences(defaults);
    // With `defaults` as context object the connection ends when it is destroyed, so the captured
    // reference does not outlive it.
    QObject::connect(&defaults, &UserDefaults::valueChanged, &defaults, [&defaults](const QString& key) {
        if (key == PreferenceKey::gitInstanceType.key || key == PreferenceKey::customGitInstancePath.key
            || key == PreferenceKey::envPathMode.key)
            applyPreferences(defaults);
    });
}

} // namespace krel
