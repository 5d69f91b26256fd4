#pragma once

#include <QString>

namespace krel {

class SheetHost;

// The sheet that applies a patch file; the whole repository is read again afterwards.
namespace ShowApplyPatchSheetCommand {

void execute(SheetHost& host, const QString& patchPath);

} // namespace ShowApplyPatchSheetCommand

} // namespace krel
