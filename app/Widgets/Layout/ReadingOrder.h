#pragma once

#include <QList>

class QWidget;

namespace krel {

// Tab in the order a view is read, pane after pane and line by line inside each: Qt's order is
// the order controls were made in, and a pane that makes its controls as it goes (a diff) would
// come after all the others.
// The control after (or before) `from` among the controls of `panes`, going round; null when
// `from` is none of them.
QWidget* nextInReadingOrder(const QList<QWidget*>& panes, const QWidget* from, bool forward);

} // namespace krel
