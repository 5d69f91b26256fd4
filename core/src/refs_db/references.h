#pragma once

#include "utils/oid.h"
#include "utils/result.h"

#include <functional>
#include <string>
#include <vector>

namespace bt {

struct Reference {
    std::string name;
    Oid oid{};    // the final target for tags
    Oid tagOid{}; // the annotated tag object itself, zero otherwise
};

struct References {
    std::vector<Reference> items; // ascending by name bytes
    uint64_t hash = 0;
};

// Follows annotated tags from each id to the first object that is not a tag, in the order given;
// a failure stands for its own id alone.
using PeelTags = std::function<std::vector<Result<Oid>>(const std::vector<Oid>&)>;

// Loose and packed references of a git directory, loose ones winning over packed ones of the
// same name; symbolic references are not listed.
Result<References> read_references(const std::string& gitDir, bool excludeTags, const PeelTags& peel);

} // namespace bt
