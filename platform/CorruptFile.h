#pragma once

#include <QString>

#include <optional>

namespace krel {

// Renames a file that could not be read to "<path>.corrupt-<UTC time>", so that the next save
// does not destroy what the user may still recover. `what` names the file in the log. Gives the
// new path, nothing when the file could not be moved.
std::optional<QString> setCorruptFileAside(const QString& path, const QString& what);

} // namespace krel
