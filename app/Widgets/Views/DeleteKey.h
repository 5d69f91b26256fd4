#pragma once

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QMenu;

namespace krel {

// The Delete key (and Backspace, the delete key of some keyboards) on a list runs the list's own
// Delete…/Remove… command for its selected rows, with that command's confirmation, as its menu
// item or its "−" button would. Other keys, and a selection the command does not take, go on as
// before.

// Marks the menu item that deletes the rows its menu was built for.
QAction* markAsDeleteItem(QAction* item);

// `fill` builds the list's context menu for its selected rows; the key runs its marked item.
void deleteKeyRunsMenuItem(QAbstractItemView* list, std::function<void(QMenu*)> fill);

// The key presses `button` while it is shown and enabled.
void deleteKeyPressesButton(QAbstractItemView* list, QAbstractButton* button);

} // namespace krel
