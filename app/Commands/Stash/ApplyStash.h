#pragma once

#include "GitValues/StashRevision.h"

namespace krel {

class SheetHost;

// Applies a stash through the apply sheet, or at once as a job (the stash stays listed).
namespace ApplyStash {

void execute(SheetHost& host, StashPtr stash, bool direct);

} // namespace ApplyStash

} // namespace krel
