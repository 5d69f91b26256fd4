#pragma once

#include "Git/Status/ChangedFile.h"
#include "support/TestRepo.h"

#include <string>
#include <vector>

namespace krel::test {

// The repository's changed files as the status query reads them (untracked files included).
std::vector<krel::ChangedFile> workingTreeFiles(TestRepo& repo);
// The entry for `path`, staged or not; fails the test when there is none.
krel::ChangedFile workingTreeFile(TestRepo& repo, const std::string& path, bool staged);

} // namespace krel::test
