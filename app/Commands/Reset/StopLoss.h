#pragma once

#include "Git/Status/RepositoryState.h"
#include "GitValues/GitResult.h"

#include <QString>

namespace krel {
class GitModule;
}

// What leaving a stop of git's throws away beyond what the operation itself brought, through the
// one account of what a step loses.
namespace krel::StopLoss {

enum class Leaving { abort, skip };

// Asked of git now: the lines the alert adds, empty when nothing is lost. Runs git: not on the
// GUI thread.
GitResult<QString> of(const GitModule& module, const RepositoryState& state, Leaving leaving);

} // namespace krel::StopLoss
