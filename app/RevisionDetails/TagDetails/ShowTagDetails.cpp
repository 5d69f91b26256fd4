#include "RevisionDetails/TagDetails/ShowTagDetails.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/TagDetails/TagDetailsController.h"

namespace krel {

void ShowTagDetails::execute(RepositoryController* controller, std::shared_ptr<const Tag> tag) const
{
    if (!controller || !controller->document()->gitModule() || !tag)
        return;
    CommandSupport::presentSheet(controller, new TagDetailsController(controller->document()->gitModule(), std::move(tag)),
                                 [](KrelSheetController&) {});
}

} // namespace krel
