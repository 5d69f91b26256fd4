#pragma once

// The New Tag sheet as its keys open it on a window, the window given the keys first.

#include "Commands/Tag/CreateTagController.h"
#include "Window/MainWindow.h"
#include "ui/UiApplication.h"

#include <QPointer>
#include <QTest>

namespace krel::test {

// Null when the window does not take the keys or no sheet shows.
inline QPointer<krel::CreateTagController> newTagSheetByKeys(krel::MainWindow* window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QPointer<krel::CreateTagController> sheet;
    waitFor([&] {
        sheet = window->findChild<krel::CreateTagController*>();
        return sheet && sheet->isVisible();
    });
    return sheet && sheet->isVisible() ? sheet : nullptr;
}

} // namespace krel::test
