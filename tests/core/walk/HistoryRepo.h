#pragma once

#include "support/TestRepo.h"

#include "bt.h"

#include <string>
#include <vector>

namespace krel::test {

// A repository with merges, an octopus merge, several authors and a .mailmap, a non-UTF-8
// commit, lightweight, annotated and nested tags, a remote-tracking branch and stashes; refs
// are partly packed, partly loose, and one branch is in both with different ids.
TestRepo makeHistoryRepo();

BtOid btOid(const std::string& hex);
std::string hexOf(const BtOid& oid);
std::vector<BtOid> btOids(const std::vector<std::string>& hexes);

// The targets of every reference, tags peeled as git peels them.
std::vector<std::string> allRefTips(TestRepo& repo);

} // namespace krel::test
