#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace krel {

// The shell command `krel`, installed for the user alone as a link in "~/.local/bin" to the
// launcher that comes with the application: no shell script and no privileges take part.
class CommandLineLauncher {
public:
    // "~/.local/bin/krel".
    static QString installPath();
    // The launcher program beside the application.
    static QString launcherPath();
    // A `krel` command the PATH already has from elsewhere (a distribution's package puts one in
    // /usr/bin); empty when there is none or only ours.
    static QString commandFromElsewhere();

    // The version a program at `path` prints for "--version"; nothing when there is no file,
    // it prints no version ("0.1.0", or an older launcher's "4"), cannot start, or has not
    // answered within `timeout` (it is then stopped). Blocks: worker threads only.
    static std::optional<QString> installedVersion(const QString& path,
                                                   std::chrono::milliseconds timeout = std::chrono::seconds(2));

    // Both answer the error to show; nothing on success.
    static std::optional<QString> install(const QString& launcher, const QString& target);
    // Removes only a link to a launcher, never a file of the user's own.
    static std::optional<QString> uninstall(const QString& target);
};

} // namespace krel
