#pragma once

#include "GitValues/Sha.h"

namespace krel {

class SheetHost;

// "Compare to Local Changes": the details pane shows a commit against the working tree.
namespace CompareRevisionToWorkingDirectory {

void execute(SheetHost& host, const Sha& sha);

} // namespace CompareRevisionToWorkingDirectory

} // namespace krel
