#pragma once

#include "support/TestRepo.h"

#include <string>
#include <utility>
#include <vector>

namespace krel::test {

// git-flow set up as its init leaves it ("develop" made at HEAD, the usual prefixes), without
// its scripts: each of their runs starts hundreds of processes.
inline void configureGitFlow(TestRepo& repo, const std::string& versionTagPrefix = "")
{
    repo.branch("develop");
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"gitflow.branch.master", "main"},
             {"gitflow.branch.develop", "develop"},
             {"gitflow.prefix.feature", "feature/"},
             {"gitflow.prefix.bugfix", "bugfix/"},
             {"gitflow.prefix.release", "release/"},
             {"gitflow.prefix.hotfix", "hotfix/"},
             {"gitflow.prefix.support", "support/"},
             {"gitflow.prefix.versiontag", versionTagPrefix}})
        repo.git({"config", key, value});
}

// A release branch as git-flow's start leaves it, checked out.
inline void startGitFlowRelease(TestRepo& repo, const std::string& version)
{
    repo.git({"checkout", "-q", "-b", "release/" + version, "develop"});
    repo.git({"config", "--local", "gitflow.branch.release/" + version + ".base", "develop"});
}

} // namespace krel::test
