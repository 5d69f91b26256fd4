#pragma once

#include "Git/Refs/Reference.h"

namespace krel {

// Common base of local and remote-tracking branches.
class Branch : public Reference {
public:
    using Reference::Reference;
};

} // namespace krel
