#pragma once

#include "GitValues/Sha.h"

#include <vector>

namespace krel {

// Which commits the revision list selects once a refresh has rebuilt it.
struct RefreshSelection {
    enum class Kind { keep, head, revisions };

    Kind kind = Kind::keep;
    std::vector<Sha> revisions;
    // A selection the user already made wins (the rest of a walk whose first page was shown).
    bool unlessSelected = false;

    static RefreshSelection keep() { return {}; }
    static RefreshSelection head() { return {Kind::head, {}}; }
    static RefreshSelection of(std::vector<Sha> shas) { return {Kind::revisions, std::move(shas)}; }
    RefreshSelection unlessUserSelected() const
    {
        RefreshSelection selection = *this;
        selection.unlessSelected = true;
        return selection;
    }
};

} // namespace krel
