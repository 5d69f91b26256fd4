#include "Git/Commands/Refresh/RefreshParts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using krel::RepositoryData;
using krel::git::repository::RefreshPart;
using krel::git::repository::refreshParts;

namespace {

// Every member of RepositoryData, in order. A member added to the struct stops this from
// compiling ("17 names provided" against more elements): give it a refresh part, then a name here.
std::vector<const void*> everyRepositoryDataMember(const RepositoryData& data)
{
    const auto& [lastUpdateTime, gitConfig, gitConfigUpdateTime, references, revisionStorage, upstreamStatus, remotes,
                 bugtrackers, customCommands, stashes, showStashesInRevisionList, submodules, worktrees,
                 gitFlowSettings, gitLfsUpdateTime, gitLfsInitialized, firstPageOnly] = data;
    return {&lastUpdateTime, &gitConfig,   &gitConfigUpdateTime, &references, &revisionStorage, &upstreamStatus,
            &remotes,        &bugtrackers, &customCommands,      &stashes,    &showStashesInRevisionList,
            &submodules,     &worktrees,   &gitFlowSettings,     &gitLfsUpdateTime, &gitLfsInitialized,
            &firstPageOnly};
}

} // namespace

// A member no part reads is never refreshed, and one no part compares never makes a refresh
// report a change: the view would stay silently stale.
TEST(RefreshParts, EveryMemberBelongsToExactlyOnePart)
{
    const RepositoryData data;
    std::map<const void*, std::vector<std::string>> owners;
    for (const RefreshPart& part : refreshParts())
        for (const void* member : part.members(data))
            owners[member].push_back(part.name);
    const auto members = everyRepositoryDataMember(data);
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(owners[members[i]].size(), 1u) << "member " << i << " of RepositoryData";
    EXPECT_EQ(owners.size(), members.size()) << "a part names something that is no member";
}
