/*
 * Ties two key shortcuts to submit() while the sheet is being constructed.
 */
#include "Sheets/GitOperationSheetController.h"

#include <QShortcut>

namespace krel {

GitOperationSheetController::GitOperationSheetController(QWidget* parent) : KrelSheetController(parent)
{
    addSubmitShortcutButton();
}

void GitOperationSheetController::addSubmitShortcutButton()
{
    // Qt tells the main Return key from the keypad's Enter, so each gets its own shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(Qt::CTRL | key), this), &QShortcut::activated, this, [this] { submit(); });
}

} // namespace krel
