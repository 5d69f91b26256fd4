/*
 * Gives the repository manager tests a known starting state and plain-text views of what the
 * manager shows. The list is one shared object that outlives a test, so it is emptied both before
 * and after each one. A test puts folders and repositories in place first, then opens a window,
 * then reads the outline, a menu or an alert through the static helpers.
 */
#include "RepositoryManagerTestSupport.h"

#include "platform/UserDefaults.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace krel::test {

void RepositoryManagerTest::SetUp()
{
    WindowTest::SetUp();
    RepositoryList& shared = list();
    shared.reset();
    shared.setSourceDirs({});
    shared.setScanDepth(RepositoryList::defaultScanDepth);
    shared.save();
    UserDefaults::standard().setExpandedRepositoryManagerItems(std::nullopt);
}

void RepositoryManagerTest::TearDown()
{
    WindowTest::TearDown();
    list().reset();
    list().setSourceDirs({});
}

// The folder is made before its path is resolved, because canonicalPath() returns an empty string
// for a path that doesn't exist. Resolving also removes symbolic links.
QString RepositoryManagerTest::folder(const std::string& relative) const
{
    QDir().mkpath(QString::fromStdString(dir_.file(relative)));
    return QDir(QString::fromStdString(dir_.file(relative))).canonicalPath();
}

QString RepositoryManagerTest::makeRepository(const std::string& relative)
{
    const QString path = folder(relative);
    const RunResult init = runProgram({"git", "init", "-q", path.toStdString()}, "/");
    EXPECT_EQ(init.exitCode, 0) << init.err;
    return path;
}

RepositoryManagerSidebarController* RepositoryManagerTest::openManager()
{
    KrelWindowController* tab = manager().openNewWindow();
    RepositoryManagerSidebarController* sidebar = tab->repositoryManagerSidebar();
    EXPECT_TRUE(sidebar);
    return sidebar;
}

RepositoryManagerSidebarController* RepositoryManagerTest::openManagerAfterRescan()
{
    bool rebuilt = false;
    // Connected before the window opens, so an update sent during opening still counts. The lambda
    // writes to a local variable, so the connection has to be cut before this method returns.
    const QMetaObject::Connection watch =
        QObject::connect(&list(), &RepositoryList::dataUpdated, [&rebuilt] { rebuilt = true; });
    RepositoryManagerSidebarController* sidebar = openManager();
    EXPECT_TRUE(waitFor([&] { return rebuilt; }));
    QObject::disconnect(watch);
    return sidebar;
}

QStringList RepositoryManagerTest::outline(RepositoryManagerSidebarController* sidebar)
{
    QStringList lines;
    QTreeView* view = sidebar->outlineView();
    // Walks the model, not the view, so rows below a collapsed item are listed too. An expanded
    // "work" holding "kept" gives "+work" and then "  kept".
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int level) {
        const int rows = sidebar->model()->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = sidebar->model()->index(row, 0, parent);
            lines.append(QString(level * 2, u' ') + (view->isExpanded(index) ? "+" : "") + index.data().toString());
            walk(index, level + 1);
        }
    };
    walk({}, 0);
    return lines;
}

QModelIndex RepositoryManagerTest::rowTitled(RepositoryManagerSidebarController* sidebar, const QString& title)
{
    // The search stops at the first hit; with none, value(0) yields an invalid index.
    const QModelIndexList found = sidebar->model()->match(sidebar->model()->index(0, 0), Qt::DisplayRole, title, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

QMessageBox* RepositoryManagerTest::alertOn(QWidget* window)
{
    QMessageBox* alert = nullptr;
    // The wait's result is dropped: if no box shows in time, the caller gets null and must check
    // for it.
    waitFor([&] {
        for (QMessageBox* box : window->window()->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                alert = box;
        }
        return alert != nullptr;
    });
    return alert;
}

QStringList RepositoryManagerTest::menuTexts(RepositoryManagerSidebarController* sidebar,
                                             const QList<RepositoryTreeItem*>& items)
{
    QMenu menu;
    sidebar->fillMenu(&menu, items);
    QStringList texts;
    // A disabled "Remove" reads "Remove (off)", so one string list checks order, separators and
    // enabled state together.
    for (QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
    return texts;
}

} // namespace krel::test
