#pragma once

#include "GitValues/Sha.h"

#include <vector>

namespace krel {

// Which commits the revision list selects once a refresh has rebuilt it.
struct RefreshSelection {
    enum class Kind { keep, head, revisions };

    Kind kind = Kind::keep;
    std::vector<Sha> revisions;

    static RefreshSelection keep() { return {}; }
    static RefreshSelection head() { return {Kind::head, {}}; }
    static RefreshSelection of(std::vector<Sha> shas) { return {Kind::revisions, std::move(shas)}; }
};

} // namespace krel
