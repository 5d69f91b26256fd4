/*
 * Builds an empty table of a given number of columns that shows no headers or grid and takes no
 * edits, no selection and no keyboard focus; the caller fills in the rows.
 */
#include "Commands/Remote/Push/RemoteSheetTable.h"

#include <QHeaderView>
#include <QTableWidget>

namespace krel {

QTableWidget* makeRemoteSheetTable(QWidget* parent, int columns)
{
    auto* table = new QTableWidget(0, columns, parent);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setMinimumHeight(120);
    return table;
}

} // namespace krel
