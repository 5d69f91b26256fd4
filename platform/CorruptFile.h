#pragma once

#include <QString>

namespace krel {

// Renames a file that could not be read to "<path>.corrupt-<UTC time>", so that the next save
// does not destroy what the user may still recover. `what` names the file in the log.
void setCorruptFileAside(const QString& path, const QString& what);

} // namespace krel
