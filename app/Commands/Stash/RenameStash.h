#pragma once

#include "GitValues/StashRevision.h"

namespace krel {

class SheetHost;

// Shows the sheet that changes a stash's message; the sheet reports its own failures.
namespace RenameStash {

void execute(SheetHost& host, StashPtr stash);

} // namespace RenameStash

} // namespace krel
