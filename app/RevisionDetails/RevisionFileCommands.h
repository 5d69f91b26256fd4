#pragma once

namespace krel {

// Hands the commit file menu's items to the repository commands that exist; the others stay
// disabled until their commands install a handler.
void installRevisionFileCommands();

} // namespace krel
