#pragma once

#include "CommitView/RecentMessagesMenu.h"

#include <vector>

namespace krel {

// What the commit view's recent-messages menu offers to write the message with.
std::vector<RecentMessagesMenu::Generator> commitMessageGenerators();
// Connects the AI services to the Commit preference pane's login, log-out and key test.
void installAiFeature();

} // namespace krel
