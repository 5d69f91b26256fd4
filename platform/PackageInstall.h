#pragma once

class QString;

namespace krel {

class UserDefaults;

// An install made by the distribution's package, which marks it with a file in the application's
// folder: apt delivers its updates.
bool installedByPackage(const QString& applicationDirectory);

// The update channel whose feed is read: the user's choice, else the stable one (1) for a package
// install, which apt keeps on released versions, and the development one (2) elsewhere.
int updateChannel(const UserDefaults& defaults, const QString& applicationDirectory);

} // namespace krel
