#pragma once

#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// Shows the sheet that adds a remote (none given) or edits one, then refreshes the remotes.
namespace EditRemote {

void execute(SheetHost& host, RemotePtr remote = nullptr);

} // namespace EditRemote

} // namespace krel
