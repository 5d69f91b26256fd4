#pragma once

#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// Shows the sheet that pushes one tag to a remote.
namespace PushTag {

void execute(SheetHost& host, TagPtr tag, RemotePtr remote = nullptr);

} // namespace PushTag

} // namespace krel
