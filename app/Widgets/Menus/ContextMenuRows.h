#pragma once

#include <QList>

class QAbstractItemView;

namespace krel {

// The rows a context-menu action applies to: the clicked row alone when it is not selected,
// else the selected rows (also when no row was clicked, `clickedRow` -1), in row order.
QList<int> contextMenuRows(const QAbstractItemView& view, int clickedRow);

} // namespace krel
