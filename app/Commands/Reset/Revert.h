#pragma once

#include "Commands/RevisionRow.h"

namespace krel {

class SheetHost;

// Reverts one commit through the revert sheet.
namespace Revert {

void execute(SheetHost& host, const RevisionRow& row);

} // namespace Revert

} // namespace krel
