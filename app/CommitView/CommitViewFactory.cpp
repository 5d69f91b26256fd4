/*
 * Builds commit views and has each one show its prepared message before it is handed out.
 */
#include "CommitView/CommitViewFactory.h"

#include "CommitView/CommitController.h"

namespace krel {

namespace {

QWidget* commitViewOffering(RepositoryController* controller, std::vector<RecentMessagesMenu::Generator> generators)
{
    auto* view = new CommitController(controller, std::move(generators));
    view->showPreparedMessage();
    return view;
}

} // namespace

QWidget* makeCommitView(RepositoryController* controller)
{
    return commitViewOffering(controller, {});
}

std::function<QWidget*(RepositoryController* controller)>
commitViewFactory(std::vector<RecentMessagesMenu::Generator> generators)
{
    // The lambda keeps its own generators and passes them on without moving them out, so it can
    // serve one tab after another.
    return [generators = std::move(generators)](RepositoryController* controller) {
        return commitViewOffering(controller, generators);
    };
}

void clearCommitEditor(QWidget* commitView)
{
    // A null pointer or another kind of widget casts to null and is left alone.
    if (auto* view = qobject_cast<CommitController*>(commitView)) {
        view->setAmend(false);
        view->setCommitMessage(QString());
    }
}

} // namespace krel
