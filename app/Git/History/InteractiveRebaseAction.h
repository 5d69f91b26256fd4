#pragma once

#include "GitValues/Sha.h"

#include <variant>
#include <vector>

namespace krel {

// What the interactive-rebase editor does to its list once git has handed it over, so that a
// command can open the editor with a row already squashed, dropped or moved.
namespace InteractiveRebaseAction {

struct Squash {
    std::vector<Sha> shas;
};
// `keepPosition` false: the row moves directly above the target's row.
struct Fixup {
    Sha sha;
    Sha target;
    bool keepPosition = false;
};
struct Reword {
    Sha sha;
};
struct Drop {
    std::vector<Sha> shas;
};
struct Edit {
    Sha sha;
};
// The row becomes a pick and, unless `keepPosition`, moves directly above the target's row.
struct Move {
    Sha sha;
    Sha target;
    bool keepPosition = false;
};
struct SelectFirst {};

using Action = std::variant<SelectFirst, Squash, Fixup, Reword, Drop, Edit, Move>;

} // namespace InteractiveRebaseAction

} // namespace krel
