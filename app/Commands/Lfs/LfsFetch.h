#pragma once

namespace krel {

class SheetHost;

// Shows the LFS fetch sheet, which downloads a remote's LFS files into the local store; its error is shown, nothing is refreshed.
namespace LfsFetch {

void execute(SheetHost& host);

} // namespace LfsFetch

} // namespace krel
