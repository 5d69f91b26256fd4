/*
 * Opens the details sheet for one tag, doing nothing without a controller, a repository or a tag;
 * its closing callback is empty because viewing changes nothing.
 */
#include "Commands/Tag/ShowTagDetails.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void ShowTagDetails::execute(RepositoryController* controller, TagPtr tag) const
{
    if (!controller || !controller->document()->gitModule() || !tag)
        return;
    CommandSupport::openSheet(controller, CommandSheets::tagDetails, TagDetailsSheetInput{controller->document()->gitModule(), tag},
                              [](KrelSheetController&) {});
}

} // namespace krel
