#pragma once

class QString;

namespace krel {

class UserDefaults;

// Whether Krel checks for a newer version by itself. An install made by the distribution's
// package is updated by the package manager, so there the checks stay off until the user turns
// them on; elsewhere they are on unless turned off.
bool automaticUpdateChecksOn(const UserDefaults& defaults, const QString& applicationDirectory);

} // namespace krel
