#pragma once

#include "support/TestRepo.h"

namespace krel::test {

// main and B differ in the last line of f.txt; the work tree changes its first line, so git
// refuses the plain checkout of B. An older stash ("older stash") is on the list.
inline void makeOverlappingChange(TestRepo& repo)
{
    repo.commit("base", {{"f.txt", "1\n2\n3\n4\n5\n6\n"}, {"other.txt", "o\n"}});
    repo.branch("B");
    repo.checkout("B");
    repo.commit("on B", {{"f.txt", "1\n2\n3\n4\n5\nB\n"}});
    repo.checkout("main");
    repo.write("other.txt", "older\n");
    repo.stash("older stash");
    repo.write("f.txt", "local\n2\n3\n4\n5\n6\n");
}

} // namespace krel::test
