#include "Commands/Lfs/LfsPull.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/KrelSheetController.h"

namespace krel {

void LfsPull::execute(RepositoryController* controller) const
{
    if (!controller || !controller->gitModule())
        return;
    QPointer<RepositoryController> target(controller);
    CommandSupport::openSheet(controller, CommandSheets::lfsPull, LfsSheetInput{controller->gitModule()},
                              [target](KrelSheetController& sheet) {
                                  if (target && sheet.result.kind() == KrelSheetResult::Kind::error &&
                                      sheet.result.error())
                                      target->showError(*sheet.result.error());
                              });
}

} // namespace krel
