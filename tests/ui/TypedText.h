#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace krel::test {

// Types `text` key by key, also the letters no key of the test's keyboard map names (QTest's own
// typing knows ASCII only).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace krel::test
