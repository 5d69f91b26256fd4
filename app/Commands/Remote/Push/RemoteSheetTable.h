#pragma once

class QTableWidget;
class QWidget;

namespace krel {

// The read-only list of the push sheets for several tags or branches: rows cannot be selected.
QTableWidget* makeRemoteSheetTable(QWidget* parent, int columns);

} // namespace krel
