#pragma once

class QMenu;

namespace krel {

// The standard editing items of the Edit menu (Undo, Redo, Cut, Copy, Paste, Select All), acting
// on the focused text field. Their keys are the fields' own, so the items only show them.
namespace EditMenu {

void addStandardItems(QMenu* edit);

} // namespace EditMenu

} // namespace krel
