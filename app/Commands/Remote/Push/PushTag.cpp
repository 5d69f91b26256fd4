#include "Commands/Remote/Push/PushTag.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushTagController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void PushTag::execute(RepositoryController* controller, TagPtr tag, RemotePtr remote) const
{
    if (!controller || !controller->document()->gitModule() || !tag)
        return;
    CommandSupport::presentSheet(controller,
                                 new PushTagController(controller, controller->document()->gitModule(), std::move(tag), std::move(remote)),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

} // namespace krel
