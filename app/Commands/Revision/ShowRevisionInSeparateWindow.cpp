#include "Commands/Revision/ShowRevisionInSeparateWindow.h"

#include "Commands/CommandSupport.h"
#include "Commands/CommandWindowHost.h"

namespace krel {

void ShowRevisionInSeparateWindow::execute(RepositoryController* controller,
                                           std::shared_ptr<const RevisionDiffTarget> target,
                                           const std::optional<QString>& fileToSelect) const
{
    auto* host = dynamic_cast<CommandWindowHost*>(CommandSupport::tabOf(controller));
    if (!host || !target || dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(target.get()) ||
        dynamic_cast<const RevisionDiffTarget::MultipleRevisions*>(target.get()))
        return;
    host->showRevisionWindow(controller, std::move(target), fileToSelect);
}

} // namespace krel
