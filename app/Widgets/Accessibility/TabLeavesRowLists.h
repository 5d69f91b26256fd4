#pragma once

namespace krel::accessibility {

// Tab leaves a list whose rows are chosen whole (the accounts, the workspaces, the commits) for the
// next control, in every window: Qt walks it from cell to cell of the row instead, round and round,
// and the keys never get out. Called once the application object exists; safe to call again.
void letTabLeaveRowLists();

} // namespace krel::accessibility
