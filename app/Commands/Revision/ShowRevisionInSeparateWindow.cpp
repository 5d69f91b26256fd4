/*
 * Passes a diff target on to the host's window-opening side, if it has one, after turning away the
 * kinds that get no window.
 */
#include "Commands/Revision/ShowRevisionInSeparateWindow.h"

#include "Commands/CommandWindowHost.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::ShowRevisionInSeparateWindow {

void execute(SheetHost& host, std::shared_ptr<const RevisionDiffTarget> target,
             const std::optional<QString>& fileToSelect)
{
    // A host that is no CommandWindowHost gives null here, and the command does nothing.
    auto* windows = dynamic_cast<CommandWindowHost*>(&host);
    if (!windows || !target || dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(target.get()) ||
        dynamic_cast<const RevisionDiffTarget::MultipleRevisions*>(target.get()))
        return;
    windows->showRevisionWindow(std::move(target), fileToSelect);
}

} // namespace krel::ShowRevisionInSeparateWindow
