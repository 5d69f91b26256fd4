#pragma once

namespace krel {

// Lets the repository commands open the patch sheets: apply a patch file, save commits as one.
void installPatchSheetFactories();

} // namespace krel
