#pragma once

#include "Sheets/KrelSheetController.h"
#include "Window/Session/Workspace.h"

class QMenu;
class QMessageBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace krel {

class KrelWindowController;
class WindowManager;

// Adds, renames and deletes workspaces on a copy of the session's list; Done applies the edited
// list to the session and rebuilds the windows from it. Closes through Done only.
class ConfigureWorkspacesController : public KrelSheetController {
    Q_OBJECT
public:
    // Edits the session of `windows`, which outlive the sheet.
    explicit ConfigureWorkspacesController(WindowManager& windows, QWidget* parent = nullptr);
    // Shows a new sheet on the tab; null for a tab that belongs to no window manager.
    static ConfigureWorkspacesController* show(KrelWindowController* controller);

    QTableWidget* tableView() const { return tableView_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QList<Workspace> workspaces() const;
    bool isDirty() const { return isDirty_; }
    bool holdsTypedInput() const override { return isDirty_; }

    void addNewWorkspace();
    void workspaceRenamed(int row, const QString& text);
    QMessageBox* confirmDeleteWorkspace(int row);
    void fillMenu(QMenu* menu, int row);

    void submit() override;
    // Leaving without Done changes nothing and keeps the sheet open.
    void cancelSheet() override {}

private:
    // Saves the edited workspaces and reopens the active one's windows from them.
    void applyEdits();
    // A workspace being edited and the session index it came from (-1 for a new one), so that
    // the active workspace is followed through renames.
    struct Row {
        Workspace workspace;
        int origin = -1;
    };

    void sortRows();
    void reloadTable();
    int rowOf(const Workspace& workspace) const;
    void selectRow(int row);

    WindowManager& windows_;
    QTableWidget* tableView_;
    QPushButton* addButton_;
    QPushButton* deleteButton_;
    QList<Row> rows_;
    bool isDirty_ = false;
    bool reloading_ = false;
};

} // namespace krel
