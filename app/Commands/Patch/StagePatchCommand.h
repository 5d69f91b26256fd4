#pragma once

#include "Git/Patch/Diff.h"
#include "GitValues/GitResult.h"

#include <QByteArray>

#include <functional>
#include <variant>

namespace krel {

class GitModule;
class SheetHost;

// Stages the lines or hunks selected in a diff of uncommitted changes, then reads again what
// that touched: the whole working-tree status for a new or untracked file, else that file's.
namespace StagePatchCommand {

using Apply = std::function<GitResult<std::monostate>(const GitModule& gitModule, const QByteArray& patch)>;
// Whether the diff the patch was made from is still the file's diff; asked off the GUI thread
// right before applying, after every earlier change of the queue has landed.
using StillShown = std::function<GitResult<bool>()>;

// `partial` is one file's diff reduced to the selection, as built for staging.
void execute(SheetHost& host, const Diff& partial, bool isNewOrUntracked, StillShown stillShown = nullptr);

// Hands the exported patch to `apply` off the GUI thread, in order with other quick git
// changes, unless `stillShown` (when given) says the diff it came from no longer holds: then
// nothing is applied and the user is told to choose again. Shows any failure (a locked index
// too, once git's attempts are spent) and refreshes as above whatever the outcome.
void applyAndRefresh(SheetHost& host, const Diff& partial, bool isNewOrUntracked, Apply apply,
                     StillShown stillShown = nullptr);

} // namespace StagePatchCommand

} // namespace krel
