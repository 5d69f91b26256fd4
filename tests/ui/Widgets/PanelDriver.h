#pragma once

// Drives the modal file panel that `open` runs: `act` gets the panel once it shows and must
// close, reject or accept it.

#include "ui/UiApplication.h"

#include <QFileDialog>
#include <QTimer>

#include <functional>

namespace krel::test {

inline void withPanel(const std::function<void()>& open, const std::function<void(QFileDialog*)>& act)
{
    QTimer::singleShot(0, [&] {
        if (waitFor([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }))
            act(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
    });
    open();
}

inline void acceptPanel(QFileDialog* panel)
{
    QMetaObject::invokeMethod(panel, "accept");
}

} // namespace krel::test
