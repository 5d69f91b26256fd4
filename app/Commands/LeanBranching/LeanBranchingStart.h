#pragma once

#include "Git/Refs/Branch.h"

#include <memory>

namespace krel {

class SheetHost;

// Opens the sheet that starts a new branch on the main branch; the sheet creates and checks it out.
namespace LeanBranchingStart {

void execute(SheetHost& host, std::shared_ptr<const Branch> mainBranch);

} // namespace LeanBranchingStart

} // namespace krel
