#pragma once

#include "Git/Refs/Reference.h"

namespace krel {

class SheetHost;

// Opens the sheet that merges the checked-out branch into the main branch; afterwards the list
// selects the commit the main branch held before.
namespace LeanBranchingFinish {

void execute(SheetHost& host, const ReferencePtr& mainBranch);

} // namespace LeanBranchingFinish

} // namespace krel
