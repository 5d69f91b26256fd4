#pragma once

#include "GitValues/Revision.h"

namespace krel {

class SheetHost;

// Offers to check a commit out with a detached HEAD, then refreshes what the checkout changed.
namespace CheckoutRevision {

void execute(SheetHost& host, RevisionPtr revision);

} // namespace CheckoutRevision

} // namespace krel
