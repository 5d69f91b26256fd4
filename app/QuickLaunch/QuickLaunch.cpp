#include "QuickLaunch/QuickLaunch.h"
#include "QuickLaunch/QuickLaunchSeams.h"
#include "Benchmark/ShowRepositoryBenchmark.h"
#include "Commands/CreatePullRequestCommand.h"

#include "Git/RepositoryList/RepositoryList.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "Window/KrelWindowController.h"
#include "Window/WindowActions.h"

#include <QPointer>

namespace krel::QuickLaunch {

namespace {

QPointer<QuickLaunchWindowController>& palette()
{
    static QPointer<QuickLaunchWindowController> open;
    return open;
}

} // namespace

void install()
{
    WindowActions::setHandler(QStringLiteral("showQuickOpenWindow"), [](KrelWindowController* tab) { toggle(tab, false); });
    WindowActions::setHandler(QStringLiteral("showQuickLaunchCheckout"), [](KrelWindowController* tab) { toggle(tab, true); });
    QuickLaunchSeams::showBenchmark = ShowRepositoryBenchmark::execute;
    QuickLaunchSeams::createPullRequest = [](RepositoryController* controller, const std::shared_ptr<const Branch>& branch,
                                             const std::shared_ptr<const Remote>& remote) {
        if (auto local = std::dynamic_pointer_cast<const LocalBranch>(branch))
            CreatePullRequestCommand::execute(controller, std::move(local), remote);
    };
}

void toggle(KrelWindowController* mainTab, bool checkout)
{
    if (QuickLaunchWindowController* open = palette()) {
        const bool wasKey = open->isActiveWindow();
        open->close();
        palette() = nullptr;
        if (wasKey)
            return;
    }
    auto* created = new QuickLaunchWindowController(mainTab, checkout, RepositoryList::shared());
    palette() = created;
    if (QWidget* window = mainTab ? mainTab->window() : nullptr) {
        // Centred across the main window, its lower edge a third of its height below the middle.
        const QRect frame = window->frameGeometry();
        created->move(frame.center().x() - created->width() / 2, frame.center().y() - created->height() * 2 / 3);
    }
    created->showWindow();
}

QuickLaunchWindowController* current()
{
    return palette();
}

} // namespace krel::QuickLaunch
