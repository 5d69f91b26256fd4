#pragma once

#include <QStringList>

class QIcon;
class QTableView;

namespace krel {

// A one-column table of titles without headers or grid, as the pop-up lists show it.
void setUpListTable(QTableView* table);
// Rows picked one at a time, not edited, without headers; the last column takes the width.
void setUpRowSelectionTable(QTableView* table);
// Replaces the rows with one per title.
void setListTableTitles(QTableView* table, const QStringList& titles);

} // namespace krel
