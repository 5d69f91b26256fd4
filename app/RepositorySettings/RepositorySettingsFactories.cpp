/*
 * Sets the command layer's repositorySettings hook to a lambda that builds a new controller, with
 * no parent widget, on each call.
 */
#include "RepositorySettings/RepositorySettingsFactories.h"

#include "Commands/CommandSheets.h"
#include "RepositorySettings/RepositorySettingsController.h"

namespace krel {

void installRepositorySettingsSheet()
{
    CommandSheets::repositorySettings = [](const RepositorySettingsSheetInput& input) -> KrelSheetController* {
        return new RepositorySettingsController(input.gitModule, input.repositoryData);
    };
}

} // namespace krel
