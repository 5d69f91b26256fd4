#pragma once

// The user agreeing to what a confirmation names, as it comes up while a step goes on.

#include "ui/UiApplication.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

#include <functional>

namespace krel::test {

// Waits until `done`, clicking the confirming answer (the first) of every alert named `alert`
// that shows below `owner` meanwhile.
inline bool confirmingWhileWaiting(QWidget* owner, const QString& alert, const std::function<bool()>& done,
                                   int timeoutMs = 30000)
{
    const QPointer<QWidget> shown(owner);
    return waitFor([&] {
        auto* question = shown ? shown->findChild<QMessageBox*>(alert) : nullptr;
        if (question && question->isVisible()) {
            // Answered, it lingers until deleted: the next one is found anew.
            question->setObjectName({});
            QTest::mouseClick(question->buttons().constFirst(), Qt::LeftButton);
        }
        return done();
    }, timeoutMs);
}

} // namespace krel::test
