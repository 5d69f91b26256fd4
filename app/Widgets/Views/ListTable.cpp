/*
 * Configures plain QTableViews as pick lists. setUpListTable has to run before setListTableTitles,
 * because it installs the string list model that the latter writes to.
 */
#include "Widgets/Views/ListTable.h"

#include <QHeaderView>
#include <QStringListModel>
#include <QTableView>

namespace krel {

void setUpListTable(QTableView* table)
{
    // The table is the model's parent, so the model is destroyed with it.
    table->setModel(new QStringListModel(table));
    setUpRowSelectionTable(table);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setFrameShape(QFrame::NoFrame);
}

void setUpRowSelectionTable(QTableView* table)
{
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
}

void setListTableTitles(QTableView* table, const QStringList& titles)
{
    // The cast is unchecked: a table with another model must not come here.
    static_cast<QStringListModel*>(table->model())->setStringList(titles);
}

} // namespace krel
