#include "Commands/Revision/ShowRevisionInSeparateWindow.h"

#include "Commands/CommandSupport.h"
#include "Commands/CommandViews.h"

#include <QWidget>

namespace krel {

void ShowRevisionInSeparateWindow::execute(RepositoryController* controller,
                                           std::shared_ptr<const RevisionDiffTarget> target,
                                           const std::optional<QString>& fileToSelect) const
{
    QWidget* tab = CommandSupport::tabOf(controller);
    if (!tab || !target || !CommandViews::revisionWindow ||
        dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(target.get()) ||
        dynamic_cast<const RevisionDiffTarget::MultipleRevisions*>(target.get()))
        return;
    CommandSupport::showBesideTab(tab, CommandViews::revisionWindow(controller, std::move(target), fileToSelect));
}

} // namespace krel
