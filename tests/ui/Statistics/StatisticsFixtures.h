#pragma once

// Repositories with commits by chosen authors at chosen times, for the statistics views.

#include "Git/Repository/GitModule.h"
#include "support/TestRepo.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace krel::test {

struct DatedCommit {
    std::string author; // "Name <mail>"
    long long seconds;  // author date
    std::string file;   // written with the commit's number
};

TestRepo datedRepository(const std::vector<DatedCommit>& commits);

std::shared_ptr<krel::GitModule> statisticsModuleOf(TestRepo& repo);

} // namespace krel::test
