#include "Commands/Clone/ShowCloneSheetCommand.h"

#include "Commands/Clone/CloneController.h"

namespace krel::ShowCloneSheetCommand {

void execute(QWidget* window, std::optional<QString> url, std::optional<QString> folder, AccountPtr account)
{
    if (!window)
        return;
    // The sheet opens the clone as a tab itself.
    (new CloneController(CloneSheetInput{std::move(url), std::move(folder), std::move(account), std::nullopt}))
        ->showSheet(window);
}

} // namespace krel::ShowCloneSheetCommand
