#pragma once

namespace krel {

// Lets the repository commands open the branch sheets: checkout (plain, fast-forward, with sync,
// of a revision), track, create, rename and delete; merge, rebase (also interactive),
// cherry-pick, revert and reset.
void installBranchSheetFactories();

} // namespace krel
