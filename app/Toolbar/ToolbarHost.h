#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QWidget;

namespace krel {

class JobQueue;
class RepositoryController;

// What the toolbar needs of the main window that carries it: its selected tab, the session's
// workspaces and the window's actions.
class ToolbarHost {
public:
    struct Tab {
        std::shared_ptr<JobQueue> jobQueue;
        RepositoryController* repositoryController = nullptr; // null unless it shows a repository
    };

    virtual ~ToolbarHost() = default;
    // False while the window has no tab.
    virtual bool selectedTab(Tab& tab) const = 0;
    // The job queues of all the window's tabs.
    virtual std::vector<std::shared_ptr<JobQueue>> jobQueues() const = 0;
    virtual QStringList workspaceNames() const = 0;
    virtual int activeWorkspaceIndex() const = 0;
    virtual void switchWorkspace(int index) = 0;
    // The window's action of that name; null when it has none.
    virtual QAction* windowAction(const QString& name) const = 0;
};

} // namespace krel
