#include "Git/Commands/Log/LoadRevisionHeaders.h"

#include "Extensions/Bt/BtRevisionHeaderList.h"
#include "Git/GitModule.h"

krel::GitResult<std::vector<RevisionHeader>> loadRevisionHeaders(const GitModule& gitModule,
                                                                 const std::vector<Sha>& shas)
{
    return BtRevisionHeaderList::read(gitModule.path(), gitModule.gitDirectory(), shas);
}
