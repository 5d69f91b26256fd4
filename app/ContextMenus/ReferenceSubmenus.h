#pragma once

#include "ContextMenus/MenuContext.h"

#include "Git/Refs/Reference.h"

#include <QList>

class QMenu;

namespace krel {

// The submenus a revision row's menu starts with, one per reference label of the row: a header,
// the pin, filter and hide row, then what can be done with that branch or tag. More labels than
// fit one level are reached through ranges of them.
namespace ReferenceSubmenus {

void addBranchSubmenus(QMenu* menu, const MenuContext& context, const QList<ReferencePtr>& references);
void addTagSubmenus(QMenu* menu, const MenuContext& context, const QList<ReferencePtr>& references);

} // namespace ReferenceSubmenus

} // namespace krel
