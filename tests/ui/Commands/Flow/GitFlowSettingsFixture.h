#pragma once

#include "support/TestRepo.h"

#include <string>
#include <utility>

namespace krel::test {

// A repository with one commit and a develop branch whose git-flow settings are all written.
inline void writeGitFlowSettings(TestRepo& repo)
{
    repo.commitFile("a.txt", "a\n", "first");
    repo.branch("develop");
    for (const auto& [key, value] : {std::pair{"branch.master", "main"}, std::pair{"branch.develop", "develop"},
                                     std::pair{"prefix.feature", "feature/"}, std::pair{"prefix.release", "release/"},
                                     std::pair{"prefix.hotfix", "hotfix/"}, std::pair{"prefix.versiontag", ""},
                                     std::pair{"path.hooks", ".git/hooks"}})
        repo.git({"config", std::string("gitflow.") + key, value});
}

} // namespace krel::test
