#include "CustomCommands/ConfirmRemoval.h"

#include "Widgets/Layout/ConfirmationAlert.h"

#include <QObject>

namespace krel {

void confirmRemoval(QWidget* window, const QString& message, std::function<void()> remove)
{
    showConfirmationAlert(window, message, QObject::tr("You can't undo this action"), QObject::tr("Remove"),
                          std::move(remove), AlertDefault::cancel);
}

} // namespace krel
