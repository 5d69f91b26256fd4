/*
 * Opens the context menu of the revision list by sending the table the event that a right click
 * causes. One pass waits until each commit has a row and a loaded header, a second selects the
 * rows, and the event then goes to the first of them. Row numbers hold only until the next
 * refresh, so none is kept from one pass to the other.
 */
#include "ui/RevisionRowMenu.h"

#include "RevisionList/Graph/RevisionListGraphPainter.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "ui/UiApplication.h"

#include <QApplication>
#include <QContextMenuEvent>

#include <optional>
#include <span>

#include <gtest/gtest.h>

namespace krel::test {

QMenu* openRevisionRowMenu(RepositoryController* controller, const QStringList& commits, bool atPoint)
{
    RevisionTableView* table = controller->tableView();
    RevisionsDataSource& source = controller->revisionsDataSource();
    const auto rowOf = [&source](const QString& commit) -> std::optional<int> {
        // Text that is no valid id becomes a null Sha, which goes through the same lookup.
        const Sha sha = Sha::fromString(commit).value_or(Sha());
        const auto rows = source.visualGraph()->rows(std::span(&sha, 1));
        return rows.empty() ? std::nullopt : std::optional<int>(int(rows.front()));
    };
    // Items that need the commit's header appear only once its page has arrived, as for the user.
    // A refresh meanwhile may lay the rows out anew: they are looked up again after every wait.
    for (const QString& commit : commits) {
        EXPECT_TRUE(waitFor([&] {
            const std::optional<int> row = rowOf(commit);
            if (!row)
                return false;
            if (const DecoratedRevisionPtr decorated = source.decorated(*row); decorated && decorated->revisionHeader)
                return true;
            // Asks for the page and reports "not yet", so the next poll looks the row up again.
            source.ensureDecoration(*row);
            return false;
        })) << "no header for " << commit.toStdString();
    }
    table->selectionModel()->clearSelection();
    QModelIndex clicked;
    for (const QString& commit : commits) {
        const std::optional<int> row = rowOf(commit);
        if (!row) {
            ADD_FAILURE() << "no row for " << commit.toStdString();
            return nullptr;
        }
        const QModelIndex index = table->model()->index(*row, RevisionTableModel::Subject);
        // Select adds to the selection, so the rows of earlier commits stay selected.
        table->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!clicked.isValid())
            clicked = index;
    }
    // Scrolled first, because visualRect() depends on the scroll position and the click has to
    // land inside the viewport.
    table->scrollTo(clicked);
    const QRect rect = table->visualRect(clicked);
    QPoint position = rect.center();
    if (atPoint) {
        const DecoratedRevisionPtr decorated = source.decorated(clicked.row());
        if (!decorated) {
            ADD_FAILURE() << "no point drawn for " << commits.value(0).toStdString();
            return nullptr;
        }
        position = rect.topLeft() + RevisionListGraphPainter::pointRect(*decorated, rect.height()).center().toPoint();
    }
    // Position and receiver are the viewport's, since visualRect() gives viewport coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, table->viewport()->mapToGlobal(position));
    QApplication::sendEvent(table->viewport(), &event);
    auto* menu = table->findChild<QMenu*>(QStringLiteral("RevisionListContextMenu"));
    // A menu left from an earlier click may still be a child of the table, so only a visible one
    // counts.
    return menu && menu->isVisible() ? menu : nullptr;
}

} // namespace krel::test
