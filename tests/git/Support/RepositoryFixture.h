#pragma once

#include "support/TestRepo.h"

#include <string>

namespace krel::test {

// A repository with local and remote branches (one tracking its upstream), lightweight and
// annotated tags, two stashes, a linked worktree, a submodule and a mailmap.
struct RichRepository {
    TempDir outside;
    TestRepo library;
    TestRepo origin;
    TestRepo repo;
    std::string worktree;

    RichRepository();
};

} // namespace krel::test
