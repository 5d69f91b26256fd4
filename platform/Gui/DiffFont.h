#pragma once

#include <QFont>

namespace krel {

class UserDefaults;

// The font of diffs and file contents, kept in the settings as a family and a size. Main thread
// only: needs the font database.
class DiffFont {
public:
    // The stored family when it is installed, else the system's fixed font; 11 points unless a
    // size is stored.
    static QFont of(const UserDefaults& defaults);
    static void set(UserDefaults& defaults, const QFont& font);
};

} // namespace krel
