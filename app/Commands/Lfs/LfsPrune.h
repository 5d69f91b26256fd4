#pragma once

namespace krel {

class SheetHost;

// Deletes old LFS files from the local store as a job; its verbose output stays in the job log.
namespace LfsPrune {

void execute(SheetHost& host);

} // namespace LfsPrune

} // namespace krel
