#include "Commands/Remote/ShowCloneSheetCommand.h"

#include "Sheets/KrelSheetController.h"

namespace krel {

void ShowCloneSheetCommand::execute(QWidget* window, std::optional<QString> url, std::optional<QString> folder) const
{
    if (!window || !CommandSheets::clone)
        return;
    // The sheet opens the clone as a tab itself.
    CommandSheets::clone(CloneSheetInput{std::move(url), std::move(folder)})->showSheet(window);
}

} // namespace krel
