#include "Git/Commands/Stashes/GetStashesGitCommand.h"

#include "Extensions/Bt/BtError.h"
#include "Extensions/Bt/BtRecords.h"
#include "bt.h"

krel::GitResult<std::vector<std::shared_ptr<const StashRevision>>>
GetStashesGitCommand::execute(const GitModule& gitModule)
{
    const QByteArray workTree = gitModule.path().toUtf8();
    const QByteArray gitDir = gitModule.mainGitDirectory().toUtf8();
    BtStashes stashes{};
    const BtResult result = bt_get_stashes(workTree.constData(), gitDir.constData(), &stashes);
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    auto items = BtRecords::stashes(stashes)->items();
    bt_free_stashes(&stashes);
    return items;
}
