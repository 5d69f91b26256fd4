#pragma once

namespace krel {

// Lets the repository commands open the stash sheets: save (all, selected files, snapshot),
// apply, rename and delete.
void installStashSheetFactories();

} // namespace krel
