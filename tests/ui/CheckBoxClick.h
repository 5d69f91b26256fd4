#pragma once

// A click where a user clicks a check box: on its box. Qt toggles it only by its box and text, and
// a layout may make the row far wider than them, so the row's middle can be empty space.

#include <QAbstractButton>
#include <QPoint>
#include <QTest>

namespace krel::test {

inline void clickCheckBox(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

} // namespace krel::test
