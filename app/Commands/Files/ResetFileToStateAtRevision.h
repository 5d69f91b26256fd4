#pragma once

#include "Git/Status/ChangedFile.h"

#include <QString>

#include <vector>

namespace krel {

class SheetHost;

// "Reset File To" → "State At Commit…" / "State Before Commit…": after the user confirms, files
// get their index and work-tree state at a commit (or before it: the revision ends with "~").
namespace ResetFileToStateAtRevision {

void execute(SheetHost& host, const std::vector<ChangedFile>& files, const QString& revision);

} // namespace ResetFileToStateAtRevision

} // namespace krel
