/*
 * Changes a button's checked state while all its signals are blocked, until the function returns.
 */
#include "Widgets/Buttons/CheckQuietly.h"

#include <QAbstractButton>
#include <QSignalBlocker>

namespace krel {

void checkQuietly(QAbstractButton* button, bool checked)
{
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
}

} // namespace krel
