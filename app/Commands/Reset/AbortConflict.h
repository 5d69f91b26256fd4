#pragma once

#include "Git/Status/RepositoryState.h"

#include <QString>

namespace krel {

class RepositoryController;

// The notification bar's Abort: asks, then abandons the operation git stopped in (a bisect is
// reset at once), updates submodules and refreshes.
class AbortConflict {
public:
    struct Alert {
        QString message;
        QString informativeText;
        QString button;
    };

    void execute(RepositoryController* controller, const RepositoryState& state) const;
    // None for a state that is aborted without asking or not at all.
    static std::optional<Alert> alertFor(const RepositoryState& state);
};

} // namespace krel
