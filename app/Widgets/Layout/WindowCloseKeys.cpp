#include "Widgets/Layout/WindowCloseKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace krel {

void closeWithKeys(QWidget* window, bool escapeToo)
{
    // Every binding of each key: Close is Ctrl+F4 first and Ctrl+W second here.
    for (const QKeySequence::StandardKey key : {QKeySequence::Cancel, QKeySequence::Close})
        if (escapeToo || key != QKeySequence::Cancel)
            QObject::connect(new QShortcut(key, window), &QShortcut::activated, window, &QWidget::close);
}

} // namespace krel
