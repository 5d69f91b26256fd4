#pragma once

#include <QString>

namespace krel {

// The parts of an overview path ("src/ui/" for a folder, "src/ui/main.c" for a file) that the
// labels and the tooltip show.
namespace OverviewPathText {
// The last component, without a folder's "/".
QString fileName(const QString& path);
// The folder that holds it, without a leading "/"; empty at the top level.
QString folder(const QString& path);
} // namespace OverviewPathText

} // namespace krel
