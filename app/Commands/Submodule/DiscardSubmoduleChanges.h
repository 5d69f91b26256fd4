#pragma once

#include <QStringList>

namespace krel {

class SheetHost;
class StagingSlot;

// "Discard Submodule Changes…": after the user confirms, every local change inside the
// submodules is thrown away, one after the other, in the job "Discard Submodules".
namespace DiscardSubmoduleChanges {

void execute(StagingSlot* slot, SheetHost& host, const QStringList& submodulePaths);

} // namespace DiscardSubmoduleChanges

} // namespace krel
