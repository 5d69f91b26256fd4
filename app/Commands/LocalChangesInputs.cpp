#include "Commands/LocalChangesInputs.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

LocalChangesSheet::Inputs localChangesInputs(const RepositoryController& controller)
{
    const RepositoryDataPtr& data = controller.document()->repositoryData();
    return {controller.document()->gitModule(), CommandSupport::submodulesToUpdate(controller),
            CommandSupport::isWorkingDirectoryDirty(controller),
            data && data->references ? *data->references : RepositoryReferences::empty()};
}

} // namespace krel
