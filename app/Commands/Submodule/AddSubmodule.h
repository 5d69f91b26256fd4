#pragma once

namespace krel {

class SheetHost;

// "Add New Submodule…": the sheet that adds one; the whole repository is read again afterwards,
// also after Cancel.
namespace AddSubmodule {

void execute(SheetHost& host);

} // namespace AddSubmodule

} // namespace krel
