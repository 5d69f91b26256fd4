#pragma once

#include "Git/Refs/Tag.h"
#include "GitValues/Revision.h"

namespace krel {

class SheetHost;

// Offers to check a commit out with a detached HEAD, then refreshes what the checkout changed.
namespace CheckoutRevision {

void execute(SheetHost& host, RevisionPtr revision);
// The tag form: the sheet names the tag, and git says HEAD is detached at it.
void execute(SheetHost& host, TagPtr tag);

} // namespace CheckoutRevision

} // namespace krel
