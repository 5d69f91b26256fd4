#pragma once

#include "Git/Refs/Reference.h"

#include <QList>

namespace krel {

// Puts the names of references on the clipboard, one a line.
namespace CopyReferenceName {

void execute(const QList<ReferencePtr>& references);

} // namespace CopyReferenceName

} // namespace krel
