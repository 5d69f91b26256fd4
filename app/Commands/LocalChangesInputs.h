#pragma once

#include "Sheets/LocalChangesSheet.h"

namespace krel {

class SheetHost;

// What a sheet that moves HEAD is told of the tab: its repository, the submodules to update,
// whether there are local changes, and the references that name the branch left behind. The
// tab shows a repository.
LocalChangesSheet::Inputs localChangesInputs(const SheetHost& host);

} // namespace krel
