/*
 * Refreshes the dirty state of repositories in tabs other than the active one. updateStatus
 * gathers their git modules from the open windows, a worker queries git for one after another, and
 * each answer is queued back to the application's thread, where apply looks the document up
 * afresh. The time a round starts is kept, and isUpdateDue measures from it; updateStatus does not
 * check that itself, so its caller must.
 */
#include "Window/RepositoryStatusManager.h"

#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Repository/GitModule.h"
#include "Jobs/WorkerPool.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "platform/UserDefaults.h"

#include <QApplication>

namespace krel {

RepositoryStatusManager& RepositoryStatusManager::shared()
{
    // Never deleted, so no destructor runs at exit while a delayed action might still refer to it.
    static auto* manager = new RepositoryStatusManager;
    return *manager;
}

RepositoryStatusManager::RepositoryStatusManager()
    : delayedAction_(2.0, [this] { updateStatus(); })
{
}

bool RepositoryStatusManager::isUpdateDue(const QDateTime& now) const
{
    if (!lastUpdateTime_)
        return true;
    const double elapsed = double(lastUpdateTime_->msecsTo(now)) / 1000.0;
    const int interval = UserDefaults::standard().value(PreferenceKey::automaticStatusUpdateInterval);
    // An interval of 0 falls back to 60 seconds. The comparison is strict: after exactly 60 s no
    // update is due, after 60.001 s one is.
    return elapsed > (interval != 0 ? double(interval) : 60.0);
}

std::vector<RepositoryDocument*> RepositoryStatusManager::repositoryDocuments()
{
    std::vector<RepositoryDocument*> documents;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<MainWindow*>(widget);
        if (!window)
            continue;
        for (KrelWindowController* tab : window->tabWindows()) {
            if (RepositoryController* controller = tab->repositoryController())
                documents.push_back(controller->document());
        }
    }
    return documents;
}

void RepositoryStatusManager::updateStatus()
{
    RepositoryDocument* active = nullptr;
    // When no main window is active, such as while a dialog is in front, nothing is left out.
    if (auto* window = qobject_cast<MainWindow*>(QApplication::activeWindow())) {
        if (KrelWindowController* selected = window->selectedWindow(); selected && selected->repositoryController())
            active = selected->repositoryController()->document();
    }
    std::vector<std::shared_ptr<krel::GitModule>> modules;
    for (RepositoryDocument* document : repositoryDocuments()) {
        if (document != active && document->gitModule() && !document->isFolderGone())
            modules.push_back(document->gitModule());
    }
    // The worker holds shared pointers to modules, not documents, so a tab may close meanwhile.
    WorkerPool::shared().start([modules = std::move(modules)] {
        for (const auto& module : modules) {
            // Asked again because the folder may have vanished since the modules were gathered.
            if (module->isFolderGone())
                continue;
            const auto changes = git::status::hasTrackedChanges(*module);
            // A query that fails counts as not dirty.
            const bool isDirty = changes.ok() && changes.value();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [module, isDirty] { apply(module, isDirty); }, Qt::QueuedConnection);
        }
    });
    lastUpdateTime_ = QDateTime::currentDateTimeUtc();
}

void RepositoryStatusManager::apply(const std::shared_ptr<krel::GitModule>& gitModule, bool isDirty)
{
    // Modules are compared by value and the first match takes the result; if the tab has closed,
    // the result is dropped.
    for (RepositoryDocument* document : repositoryDocuments()) {
        if (document->gitModule() && *document->gitModule() == *gitModule) {
            document->isWorkingDirectoryDirty = isDirty;
            // The flag above is stored even when automatic updates are disabled; only the tab's
            // marker then stays as it was.
            if (!UserDefaults::standard().value(PreferenceKey::disableAutomaticStatusUpdate))
                document->updateTabDirtyIndicator();
            return;
        }
    }
}

} // namespace krel
