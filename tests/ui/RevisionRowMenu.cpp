#include "ui/RevisionRowMenu.h"

#include "RevisionList/Graph/RevisionListGraphPainter.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "ui/UiApplication.h"

#include <QApplication>
#include <QContextMenuEvent>

#include <span>

#include <gtest/gtest.h>

namespace krel::test {

QMenu* openRevisionRowMenu(RepositoryController* controller, const QStringList& commits, bool atPoint)
{
    RevisionTableView* table = controller->tableView();
    RevisionsDataSource& source = controller->revisionsDataSource();
    table->selectionModel()->clearSelection();
    QModelIndex clicked;
    for (const QString& commit : commits) {
        const Sha sha = Sha::fromString(commit).value_or(Sha());
        const auto rows = source.visualGraph()->rows(std::span(&sha, 1));
        if (rows.empty()) {
            ADD_FAILURE() << "no row for " << commit.toStdString();
            return nullptr;
        }
        // Items that need the commit's header appear only once its page has arrived, as for the user.
        source.ensureDecoration(rows.front());
        EXPECT_TRUE(waitFor([&] {
            const DecoratedRevisionPtr row = source.decorated(rows.front());
            return row && row->revisionHeader;
        })) << "no header for " << commit.toStdString();
        const QModelIndex index = table->model()->index(int(rows.front()), RevisionTableModel::Subject);
        table->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!clicked.isValid())
            clicked = index;
    }
    table->scrollTo(clicked);
    const QRect rect = table->visualRect(clicked);
    QPoint position = rect.center();
    if (atPoint) {
        source.ensureDecoration(clicked.row());
        position = rect.topLeft() + RevisionListGraphPainter::pointRect(*source.decorated(clicked.row()), rect.height())
                                        .center()
                                        .toPoint();
    }
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, table->viewport()->mapToGlobal(position));
    QApplication::sendEvent(table->viewport(), &event);
    auto* menu = table->findChild<QMenu*>(QStringLiteral("RevisionListContextMenu"));
    return menu && menu->isVisible() ? menu : nullptr;
}

} // namespace krel::test
