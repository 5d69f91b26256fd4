#pragma once

#include "Git/Status/ChangedFile.h"

#include <vector>

namespace krel {

class SheetHost;

// Shows the sheet that stashes some of the changed files; the status is read again first.
namespace CreatePartialStash {

void execute(SheetHost& host, std::vector<ChangedFile> files);

} // namespace CreatePartialStash

} // namespace krel
