#pragma once

#include <QStringList>

namespace krel {

// The fewest pathspecs that name the `chosen` paths among the `listed` ones: a folder (ending in
// '/') takes the place of its chosen paths where every listed path inside it is chosen, so git
// matches one prefix instead of comparing each index entry with thousands of paths. Chosen paths
// that are not listed are kept as they are unless a folder covers them.
QStringList folderPathspecs(const QStringList& chosen, const QStringList& listed);

} // namespace krel
