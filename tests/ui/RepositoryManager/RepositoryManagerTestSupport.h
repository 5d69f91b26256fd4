#pragma once

// The repository manager as the tests drive it: the shared list emptied before each test, real
// repositories made with `git init` in a private folder, and the outline as text.

#include "Git/RepositoryList/RepositoryList.h"
#include "RepositoryManager/RepositoryManagerOutlineView.h"
#include "RepositoryManager/RepositoryManagerSidebarController.h"
#include "RepositoryManager/RepositoryManagerSidebarModel.h"
#include "ui/Window/WindowTestSupport.h"

#include <QMessageBox>

namespace krel::test {

class RepositoryManagerTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    RepositoryList& list() { return RepositoryList::shared(); }
    // A new repository at `relative` below the test's folder; its canonical path.
    QString makeRepository(const std::string& relative);
    QString folder(const std::string& relative = {}) const;
    // A new window on the repository manager, its outline built and checked.
    RepositoryManagerSidebarController* openManager();
    // The same, once the rescan of the source folders that opening starts has rebuilt the outline.
    RepositoryManagerSidebarController* openManagerAfterRescan();
    // One line per row as the outline shows it, two blanks per level, "+" before expanded items.
    static QStringList outline(RepositoryManagerSidebarController* sidebar);
    static QModelIndex rowTitled(RepositoryManagerSidebarController* sidebar, const QString& title);
    // The visible alert on the window, once it shows.
    static QMessageBox* alertOn(QWidget* window);
    static QStringList menuTexts(RepositoryManagerSidebarController* sidebar, const QList<RepositoryTreeItem*>& items);

    TempDir dir_;
};

} // namespace krel::test
