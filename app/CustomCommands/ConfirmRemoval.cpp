/*
 * Hands the removal question to the shared confirmation with a fixed key, and moves the caller's
 * action into it.
 */
#include "CustomCommands/ConfirmRemoval.h"

#include "Sheets/Confirmation.h"

#include <QObject>

namespace krel {

void confirmRemoval(QWidget* window, const QString& message, std::function<void()> remove)
{
    Confirmation::ask(window, QStringLiteral("removeCustomCommandAlert"), message, QObject::tr("You can't undo this action"), QObject::tr("Remove"),
                          std::move(remove));
}

} // namespace krel
