#pragma once

namespace krel {

// Lets the repository commands open the branch sheets: checkout (plain, fast-forward, with sync,
// of a revision), track, create and rename.
void installBranchSheetFactories();

} // namespace krel
