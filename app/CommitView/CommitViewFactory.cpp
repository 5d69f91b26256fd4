#include "CommitView/CommitViewFactory.h"

#include "CommitView/CommitController.h"

namespace krel {

QWidget* makeCommitView(RepositoryController* controller)
{
    auto* view = new CommitController(controller);
    view->showPreparedMessage();
    return view;
}

} // namespace krel
