#pragma once

#include <QStringList>

namespace krel {

// "Show in File Manager": selects files or folders in the desktop's file manager.
class RevealInFinder {
public:
    // Several paths are shown as they are; a single one that no longer exists is shown through
    // its nearest existing folder, and nothing happens when none exists up to the root.
    void execute(const QStringList& paths) const;
};

} // namespace krel
