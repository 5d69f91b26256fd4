#pragma once

#include <QIcon>
#include <QString>

#include <optional>

namespace krel {

// Installed applications as their desktop entries describe them (GIO).
class DesktopApplications {
public:
    // The program the entry starts, as an existing absolute path.
    static std::optional<QString> executable(const QString& desktopId);
    // The entry's icon; a null icon when there is no such entry.
    static QIcon icon(const QString& desktopId);
    // The icon of an existing file's type.
    static QIcon fileIcon(const QString& path);
};

} // namespace krel
