/*
 * Lets the user add, rename and delete workspaces in a sheet, on a copy of the session's list that
 * takes effect only with Done. Every edit changes rows_ first and then rebuilds the table from it,
 * so row numbers in the table and in rows_ agree. Edits set isDirty_; submit closes the sheet at
 * once without it, and otherwise asks about running work before applyEdits builds a new session,
 * saves it and has the window manager restore it. Each row's origin links it to its place in the
 * session, which is how the active workspace is found again after sorting and renaming.
 */
#include "Window/ConfigureWorkspacesController.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include "Sheets/Confirmation.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "Widgets/Views/DeleteKey.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/RunningWorkQuestion.h"
#include "Window/Session/Session.h"
#include "Window/WindowManager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

// More than two, so that switching always has somewhere to go.
bool canDelete(qsizetype count)
{
    // With three workspaces one may go, which leaves two; with two, deleting is disabled in both
    // the button and the menu.
    return count > 2;
}

} // namespace

// Returns null when there is no controller or it has no window manager, as the sheet works on that
// manager's session.
ConfigureWorkspacesController* ConfigureWorkspacesController::show(KrelWindowController* controller)
{
    if (!controller || !controller->windowManager())
        return nullptr;
    auto* sheet = new ConfigureWorkspacesController(*controller->windowManager());
    sheet->showSheet(controller);
    return sheet;
}

ConfigureWorkspacesController::ConfigureWorkspacesController(WindowManager& windows, QWidget* parent)
    : KrelSheetController(parent), windows_(windows), tableView_(new QTableWidget(contentView())),
      addButton_(new QPushButton(QStringLiteral("+"), contentView())),
      deleteButton_(new QPushButton(QStringLiteral("−"), contentView()))
{
    setWindowTitle(tr("Workspaces"));
    tableView_->setAccessibleName(tr("Workspaces"));
    accessibility::nameSignButton(addButton_, tr("Add Workspace"));
    accessibility::nameSignButton(deleteButton_, tr("Delete Workspace"));
    createStatusRow();
    cancelButton->hide();
    submitButton->setText(tr("Done"));
    auto* layout = new QVBoxLayout(contentView());
    layout->setContentsMargins(20, 20, 20, 8);
    tableView_->setColumnCount(1);
    tableView_->horizontalHeader()->hide();
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->verticalHeader()->hide();
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    tableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(tableView_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton_);
    buttons->addWidget(deleteButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Each row remembers the index its workspace has in the session. Sorting and renaming leave
    // origin alone, so it still tells which row was the active workspace.
    const Session& session = windows_.session;
    for (int i = 0; i < session.workspaces.size(); ++i)
        rows_.append(Row{session.workspaces[i], i});
    reloadTable();

    connect(addButton_, &QPushButton::clicked, this, &ConfigureWorkspacesController::addNewWorkspace);
    // The button stays enabled without a selection; the current row is then -1 and the click does
    // nothing.
    connect(deleteButton_, &QPushButton::clicked, this, [this] {
        if (const int row = tableView_->currentRow(); row >= 0)
            confirmDeleteWorkspace(row);
    });
    deleteKeyPressesButton(tableView_, deleteButton_);
    // Filling the table emits itemChanged as well; only changes made outside a reload count as
    // renames.
    connect(tableView_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!reloading_)
            workspaceRenamed(item->row(), item->text());
    });
    connect(tableView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex clicked = tableView_->indexAt(position);
        // A click below the last row falls back to the current row. With no current row either,
        // fillMenu gets -1 and adds nothing.
        const int row = clicked.isValid() ? clicked.row() : tableView_->currentRow();
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillMenu(menu, row);
        // A menu that never opens never closes, so WA_DeleteOnClose would not free it.
        if (menu->isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(tableView_->viewport()->mapToGlobal(position));
    });
    resize(360, 320);
}

QList<Workspace> ConfigureWorkspacesController::workspaces() const
{
    QList<Workspace> list;
    for (const Row& row : rows_)
        list.append(row.workspace);
    return list;
}

void ConfigureWorkspacesController::sortRows()
{
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        return Session::compareNames(a.workspace.name, b.workspace.name) < 0;
    });
}

void ConfigureWorkspacesController::reloadTable()
{
    // Without this flag each setItem would come back through itemChanged as a rename, mark the
    // sheet as edited and schedule another reload.
    reloading_ = true;
    tableView_->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i)
        tableView_->setItem(i, 0, new QTableWidgetItem(rows_[i].workspace.name));
    reloading_ = false;
    deleteButton_->setEnabled(canDelete(rows_.size()));
}

int ConfigureWorkspacesController::rowOf(const Workspace& workspace) const
{
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].workspace == workspace)
            return i;
    }
    return -1;
}

// Out-of-range rows are ignored, which includes the -1 that rowOf gives when it finds no match.
void ConfigureWorkspacesController::selectRow(int row)
{
    if (row >= 0 && row < tableView_->rowCount())
        tableView_->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ConfigureWorkspacesController::addNewWorkspace()
{
    // The origin -1 marks a row that has no counterpart in the session yet.
    const Workspace added{tr("New Workspace"), {}, -1};
    rows_.append(Row{added, -1});
    sortRows();
    reloadTable();
    // Sorting may have moved the new row away from the end, so it is looked up before its name is
    // opened for editing.
    const int row = rowOf(added);
    selectRow(row);
    tableView_->editItem(tableView_->item(row, 0));
    // Set on adding, so the workspace is kept even when the suggested name is left as it is.
    isDirty_ = true;
}

void ConfigureWorkspacesController::workspaceRenamed(int row, const QString& text)
{
    if (row < 0 || row >= rows_.size())
        return;
    const QString name = text.trimmed();
    // The text is trimmed first, so a name of spaces counts as empty too. Reloading puts the old
    // name back in the cell, and isDirty_ stays as it was.
    if (name.isEmpty()) {
        // The workspace keeps its name.
        QTimer::singleShot(0, this, [this] { reloadTable(); });
        return;
    }
    rows_[row].workspace.name = name;
    // Sorting can change the row number, so the deferred step finds the row again by this copy.
    const Workspace renamed = rows_[row].workspace;
    isDirty_ = true;
    // Not while the table is still handing over the edit.
    QTimer::singleShot(0, this, [this, renamed] {
        sortRows();
        reloadTable();
        selectRow(rowOf(renamed));
    });
}

QMessageBox* ConfigureWorkspacesController::confirmDeleteWorkspace(int row)
{
    if (row < 0 || row >= rows_.size())
        return nullptr;
    const QString name = rows_[row].workspace.name;
    QString informative = tr("You can't undo this action");
    // Picks singular or plural by the count: one window and three tabs give "1 window with 3
    // tabs".
    const auto counted = [](qsizetype count, const QString& one, const QString& many) {
        return QString::number(count) + u' ' + (count == 1 ? one : many);
    };
    const auto windowsWithTabs = [&](qsizetype windows, qsizetype tabs) {
        return tr("%1 with %2").arg(counted(windows, tr("window"), tr("windows")), counted(tabs, tr("tab"), tr("tabs")));
    };
    // Done then opens another workspace's windows in place of the ones on the screen.
    if (rows_[row].origin >= 0 && rows_[row].origin == windows_.session.activeWorkspaceIndex) {
        // For the workspace in use the open windows are counted, not the list copied into the row
        // when the sheet was made.
        const std::vector<MainWindow*> open = windows_.mainWindows();
        qsizetype tabs = 0;
        for (const MainWindow* window : open)
            tabs += window->tabWindows().size();
        informative = tr("It is the workspace in use: its %1 close when you choose Done. ")
                          .arg(windowsWithTabs(qsizetype(open.size()), tabs)) +
                      informative;
    } else if (const QList<Window>& saved = rows_[row].workspace.windows; !saved.isEmpty()) {
        // What it would open again is lost with it.
        qsizetype tabs = 0;
        for (const Window& window : saved)
            tabs += window.tabs.size();
        informative = tr("Its %1 will not open again. ").arg(windowsWithTabs(saved.size(), tabs)) + informative;
    }
    return Confirmation::ask(this, QStringLiteral("deleteWorkspaceAlert"), tr("Do you want to delete the workspace '") + name + tr("'?"),
                                 informative, tr("Delete"), [this, row] {
                                     if (row >= rows_.size())
                                         return;
                                     rows_.removeAt(row);
                                     reloadTable();
                                     // The row that moved up gets selected, or the new last one:
                                     // deleting row 2 of three gives min(2, 1), so row 1.
                                     selectRow(std::min(row, int(rows_.size()) - 1));
                                     isDirty_ = true;
                                 });
}

void ConfigureWorkspacesController::fillMenu(QMenu* menu, int row)
{
    menu->clear();
    if (row < 0 || row >= rows_.size())
        return;
    menu->addAction(makeMenuItem(tr("Add New Workspace"), true, {}, [this] { addNewWorkspace(); }, menu));
    menu->addSeparator();
    menu->addAction(makeMenuItem(tr("Rename"), true, {}, [this, row] {
        selectRow(row);
        tableView_->editItem(tableView_->item(row, 0));
    }, menu));
    menu->addAction(makeMenuItem(tr("Delete…"), canDelete(rows_.size()), {}, [this, row] { confirmDeleteWorkspace(row); },
                                 menu));
}

void ConfigureWorkspacesController::submit()
{
    // With nothing edited the windows stay as they are: no question, no save, no restore.
    if (!isDirty_) {
        result = KrelSheetResult::success();
        endSheet();
        return;
    }
    // Done reopens the windows from the edited session; the sheet stays while the user decides.
    QPointer<ConfigureWorkspacesController> self(this);
    // The answer can come after the sheet is gone, so the callback holds a guarded pointer instead
    // of this.
    const auto done = [self] {
        if (self)
            self->applyEdits();
    };
    // True means nothing is running, so the edits are applied right here; otherwise done is left
    // to the question.
    if (nothingRunsOrAsk(windows_.controllers(), tr("Done closes the windows and opens them again: the work goes on, but "
                                                    "nothing will show how it ends."),
                         tr("Done"), done, this))
        done();
}

void ConfigureWorkspacesController::applyEdits()
{
    const Session current = windows_.session;
    // The workspace that was active, followed through renames; the last one when it is gone.
    const auto followed = std::find_if(rows_.begin(), rows_.end(),
                                       [&](const Row& row) { return row.origin == current.activeWorkspaceIndex; });
    Session edited;
    edited.workspaces = workspaces();
    // With A, B and C and B (origin 1) active, renaming B to Z sorts the rows to A, C, Z and the
    // active index becomes 2. If B is deleted instead, A and C remain and index 1, C, becomes
    // active.
    edited.activeWorkspaceIndex = followed != rows_.end() ? int(followed - rows_.begin()) : int(rows_.size()) - 1;
    edited.lastWindowFrame = current.lastWindowFrame;
    if (followed != rows_.end()) {
        // The open windows are what the active workspace holds now, so they reopen as they are.
        const Session captured = windows_.captureSession(current);
        // The captured session still has the old order and is read by the old index; the edited
        // one is written by the new index.
        const Workspace& live = captured.workspaces[current.activeWorkspaceIndex];
        Workspace& target = edited.workspaces[edited.activeWorkspaceIndex];
        target.windows = live.windows;
        target.activeWindowIndex = live.activeWindowIndex;
    }
    result = KrelSheetResult::success();
    endSheet();
    edited.save();
    // Restoring closes the window this sheet belongs to: not from inside its button.
    QTimer::singleShot(0, &windows_, [windows = &windows_, edited] {
        windows->restoreSession(edited, std::nullopt, std::nullopt, [windows](bool anyWindow) {
            // When the restore brings no window back, a new one opens so that the user is not left
            // without any.
            if (!anyWindow)
                windows->openNewWindow();
        });
    });
}

} // namespace krel
