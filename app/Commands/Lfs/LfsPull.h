#pragma once

namespace krel {

class SheetHost;

// Shows the LFS pull sheet, which downloads a remote's LFS files into the work tree; its error is shown, nothing is refreshed.
namespace LfsPull {

void execute(SheetHost& host);

} // namespace LfsPull

} // namespace krel
