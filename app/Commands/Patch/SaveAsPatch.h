#pragma once

#include "GitValues/Revision.h"

#include <vector>

namespace krel {

class SheetHost;

// "Save as Patch…" of one commit and "Save Commit Range as Patch…" of two: the sheet that
// writes them as patch files.
namespace SaveAsPatch {

void execute(SheetHost& host, const std::vector<RevisionPtr>& revisions);

} // namespace SaveAsPatch

} // namespace krel
