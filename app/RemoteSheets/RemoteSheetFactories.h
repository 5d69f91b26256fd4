#pragma once

namespace krel {

// Lets the commands open the clone sheet, which offers the user's accounts and so cannot be
// included by their folder (the accounts window opens it too).
void installRemoteSheetFactories();

} // namespace krel
