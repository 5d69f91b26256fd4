/*
 * Assigns two functions in CommandSheets that turn a sheet input into a new tag controller. Until
 * installTagSheetFactories() has run, neither leads to these classes, so it goes before a tag
 * command.
 */
#include "TagSheets/TagSheetFactories.h"

#include "Commands/CommandSheets.h"
#include "TagSheets/CreateTagController.h"
#include "TagSheets/RemoveTagController.h"

namespace krel {

void installTagSheetFactories()
{
    CommandSheets::createTag = [](const CreateTagSheetInput& input) -> KrelSheetController* {
        return new CreateTagController(input.gitModule, input.tags, input.remotes, input.gitPoint);
    };
    CommandSheets::removeTag = [](const RemoveTagSheetInput& input) -> KrelSheetController* {
        return new RemoveTagController(input.gitModule, input.tags, input.remotes);
    };
}

} // namespace krel
