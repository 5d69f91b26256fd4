#pragma once

#include <QIcon>
#include <QStringList>

namespace krel {

// The icons of desktop entries and file types (DesktopApplications::iconNames and fileIconNames).
class DesktopIcons {
public:
    // The icon file at an absolute path, else the first name the icon theme has; a null icon when
    // there is none.
    static QIcon icon(const QStringList& names);
};

} // namespace krel
