#pragma once

#include <QStringList>

namespace krel {

class SheetHost;

// "Show in File Manager": selects files or folders in the desktop's file manager.
namespace RevealInFinder {

// Several paths are shown as they are; a single one that no longer exists is shown through
// its nearest existing folder, and nothing happens when none exists up to the root. When no
// file manager can show them, the tab says why.
void execute(SheetHost& host, const QStringList& paths);

} // namespace RevealInFinder

} // namespace krel
