#pragma once

class QMenu;
class QObject;

namespace krel {

// The standard editing items of the Edit menu (Undo, Redo, Cut, Copy, Paste, Select All), acting
// on the focused text field. Their keys are the fields' own, so the items only show them.
namespace EditMenu {

void addStandardItems(QMenu* edit);
// False only for a text view with nothing to paste: Qt 6.4's text views crash pasting a
// clipboard that holds no data at all, so its Paste must not reach them.
bool canPasteInto(const QObject* widget);

} // namespace EditMenu

} // namespace krel
