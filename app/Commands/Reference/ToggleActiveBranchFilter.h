#pragma once

namespace krel {

class SheetHost;

// Clears the reference filter when one is on; otherwise shows only the current branch.
namespace ToggleActiveBranchFilter {

void execute(SheetHost& host);

} // namespace ToggleActiveBranchFilter

} // namespace krel
