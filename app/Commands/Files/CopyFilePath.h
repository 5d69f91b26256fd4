#pragma once

#include "Git/Status/ChangedFile.h"

namespace krel {

class SheetHost;

// "Copy Path" and "Copy Full Path" of a changed file.
namespace CopyFilePath {

// The path relative to the work tree.
void copyPath(const ChangedFile& file);
// The absolute path in the tab's work tree.
void copyFullPath(SheetHost& host, const ChangedFile& file);

} // namespace CopyFilePath

} // namespace krel
