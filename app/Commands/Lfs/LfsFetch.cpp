#include "Commands/Lfs/LfsFetch.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/KrelSheetController.h"

namespace krel {

void LfsFetch::execute(RepositoryController* controller) const
{
    if (!controller || !controller->gitModule())
        return;
    QPointer<RepositoryController> target(controller);
    CommandSupport::openSheet(controller, CommandSheets::lfsFetch, LfsSheetInput{controller->gitModule()},
                              [target](KrelSheetController& sheet) {
                                  if (target && sheet.result.kind() == KrelSheetResult::Kind::error &&
                                      sheet.result.error())
                                      target->showError(*sheet.result.error());
                              });
}

} // namespace krel
