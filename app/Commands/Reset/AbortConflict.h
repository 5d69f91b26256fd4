#pragma once

#include "Git/Status/RepositoryState.h"

#include <QString>

namespace krel {

class SheetHost;

// The notification bar's Abort: asks, then abandons the operation git stopped in (a bisect is
// reset at once), updates submodules and refreshes.
namespace AbortConflict {

struct Alert {
    QString message;
    QString informativeText;
    QString button;
};

void execute(SheetHost& host, const RepositoryState& state);
// None for a state that is aborted without asking or not at all.
std::optional<Alert> alertFor(const RepositoryState& state);

} // namespace AbortConflict

} // namespace krel
