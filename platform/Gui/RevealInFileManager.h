#pragma once

#include <QStringList>

namespace krel {

// Shows the paths selected in the desktop's file manager (FileManager1 "ShowItems" on the session
// bus); without one, opens the folder of the first path.
void revealInFileManager(const QStringList& paths);

} // namespace krel
