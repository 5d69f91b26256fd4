#include "Commands/Patch/SaveAsPatch.h"

#include "Commands/CommandSupport.h"
#include "Commands/Patch/SaveAsPatchController.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void SaveAsPatch::execute(RepositoryController* controller, const std::vector<RevisionPtr>& revisions) const
{
    if (!controller || !controller->document()->gitModule() || revisions.empty() || !revisions.front())
        return;
    std::optional<Sha> src;
    if (revisions.size() >= 2 && revisions[1])
        src = revisions[1]->sha();
    QPointer<RepositoryController> target(controller);
    CommandSupport::presentSheet(controller, new SaveAsPatchController(controller->document()->gitModule(), revisions.front(), src),
                                 [target](KrelSheetController& sheet) {
                                     if (target && sheet.result.kind() == KrelSheetResult::Kind::error && sheet.result.error())
                                         target->document()->showError(*sheet.result.error());
                                 });
}

} // namespace krel
