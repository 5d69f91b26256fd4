#pragma once

#include "GitValues/StashRevision.h"

namespace krel {

class SheetHost;

// Shows the sheet that deletes stashes.
namespace RemoveStash {

void execute(SheetHost& host, std::vector<StashPtr> stashes);

} // namespace RemoveStash

} // namespace krel
