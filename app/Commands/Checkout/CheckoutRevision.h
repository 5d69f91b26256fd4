#pragma once

#include "GitValues/Revision.h"

namespace krel {

class RepositoryController;

// Offers to check a commit out with a detached HEAD, then refreshes what the checkout changed.
class CheckoutRevision {
public:
    void execute(RepositoryController* controller, RevisionPtr revision) const;
};

} // namespace krel
