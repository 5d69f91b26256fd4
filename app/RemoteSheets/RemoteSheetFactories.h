#pragma once

namespace krel {

// Lets the commands open the sheets that offer the user's accounts, which their folder cannot
// include: the remote sheet and clone (the accounts window opens clone too).
void installRemoteSheetFactories();

} // namespace krel
