#pragma once

#include <QStringList>

namespace krel {

class RepositoryController;

// "Show in File Manager": selects files or folders in the desktop's file manager.
class RevealInFinder {
public:
    // Several paths are shown as they are; a single one that no longer exists is shown through
    // its nearest existing folder, and nothing happens when none exists up to the root. When no
    // file manager can show them, the tab of `controller` says why.
    void execute(const QStringList& paths, RepositoryController* controller = nullptr) const;
};

} // namespace krel
