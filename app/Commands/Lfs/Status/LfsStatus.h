#pragma once

namespace krel {

class SheetHost;

// Shows the LFS status sheet: the LFS files and locks, locking and unlocking.
namespace LfsStatus {

void execute(SheetHost& host);

} // namespace LfsStatus

} // namespace krel
