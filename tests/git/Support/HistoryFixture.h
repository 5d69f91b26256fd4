#pragma once

#include "support/TestRepo.h"

#include <string>
#include <vector>

namespace krel::test {

// A small history with every kind of change: added, modified, deleted, renamed and type-changed
// files, names with blanks, tabs, line breaks and non-ASCII letters, an executable, a symbolic
// link, a submodule, a merge and a moved file (old.txt, later moved to moved/new.txt).
struct HistoryFixture {
    TestRepo library;
    TestRepo repo;
    HistoryFixture();
    // Every commit, newest first.
    std::vector<std::string> commits();
};

} // namespace krel::test
