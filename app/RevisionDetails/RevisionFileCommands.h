#pragma once

namespace krel {

// Hands the commit file menu's items to their repository commands, and gives the commands the
// details pane's File Tree tab and the separate revision window.
void installRevisionFileCommands();

} // namespace krel
