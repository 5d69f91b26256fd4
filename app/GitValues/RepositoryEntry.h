#pragma once

#include <QString>

#include <optional>

namespace krel {

// One repository the user told us about: where it is, the name chosen for it, and when it was
// last shown in a tab (whole seconds since 1970, UTC).
struct RepositoryEntry {
    QString path; // working folder, no trailing "/"
    std::optional<QString> alias;
    std::optional<qint64> opened;

    // The last component of the path.
    QString defaultName() const;
    // The alias, else the default name.
    QString title() const;

    bool operator==(const RepositoryEntry&) const = default;
};

} // namespace krel
