#pragma once

#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// Shows the sheet that pushes several tags to a remote.
namespace PushMultipleTags {

void execute(SheetHost& host, RemotePtr remote, std::vector<TagPtr> tags);

} // namespace PushMultipleTags

} // namespace krel
