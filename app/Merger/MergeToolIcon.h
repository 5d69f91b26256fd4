#pragma once

#include "platform/MergeTool.h"

#include <QIcon>

namespace krel {

// The icon the preferences show beside a tool: its desktop entry's, or for the custom tool the
// icon of its program's file type; a null icon when neither is found.
QIcon mergeToolIcon(const MergeTool& tool);

} // namespace krel
