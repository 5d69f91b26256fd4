/*
 * Gives CommandSheets the functions that open the two patch sheets. Each makes a new controller
 * from the fields of its input and returns it as a plain pointer.
 */
#include "PatchSheets/PatchSheetFactories.h"

#include "Commands/CommandSheets.h"
#include "PatchSheets/ApplyPatchController.h"
#include "PatchSheets/SaveAsPatchController.h"

namespace krel {

void installPatchSheetFactories()
{
    CommandSheets::applyPatch = [](const ApplyPatchSheetInput& input) -> KrelSheetController* {
        return new ApplyPatchController(input.gitModule, input.patchPath);
    };
    CommandSheets::saveAsPatch = [](const SaveAsPatchSheetInput& input) -> KrelSheetController* {
        return new SaveAsPatchController(input.gitModule, input.dstRevision, input.src);
    };
}

} // namespace krel
