#pragma once

#include <QString>

namespace krel {

class SheetHost;

// "Delete '…'…": refuses a submodule with uncommitted changes, else asks, then de-initialises the
// submodule and removes it from the index, the work tree and .gitmodules, as a job.
namespace RemoveSubmodule {

void execute(SheetHost& host, const QString& path);

} // namespace RemoveSubmodule

} // namespace krel
