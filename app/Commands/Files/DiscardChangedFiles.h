#pragma once

#include "Git/Status/ChangedFile.h"

#include <vector>

namespace krel {

class SheetHost;
class StagingSlot;

// "Discard Changes…" of the commit view: after the user confirms, the selected files lose their
// uncommitted changes in the job "Discard Changes"; the submodules among them get their own
// question afterwards.
namespace DiscardChangedFiles {

void execute(StagingSlot* slot, SheetHost& host, const std::vector<ChangedFile>& files);

} // namespace DiscardChangedFiles

} // namespace krel
