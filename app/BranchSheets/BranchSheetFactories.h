#pragma once

namespace krel {

// Lets the repository commands open the interactive rebase sheet.
void installBranchSheetFactories();

} // namespace krel
