/*
 * Reads commit headers through the core and joins each with its hash to make a revision.
 */
#include "Git/Commands/Log/LoadRevisionHeaders.h"

#include "CoreBindings/Walks/BtRevisionHeaderList.h"
#include "Git/Repository/GitModule.h"

namespace krel::git::log {

GitResult<std::vector<RevisionHeader>> loadRevisionHeaders(const GitModule& gitModule, const std::vector<Sha>& shas)
{
    return BtRevisionHeaderList::read(gitModule.path(), gitModule.mainGitDirectory(), shas);
}

GitResult<std::vector<RevisionPtr>> loadRevisions(const std::vector<Sha>& shas, const GitModule& gitModule)
{
    auto headers = loadRevisionHeaders(gitModule, shas);
    if (!headers.ok())
        return headers.error();
    // Headers and hashes are matched by index alone, so with lists of different length a commit
    // could get another one's author and message.
    if (headers.value().size() != shas.size())
        return ResultError(ResultError::Kind::bug, QStringLiteral("oids and result length mismatch"));
    std::vector<RevisionPtr> revisions;
    revisions.reserve(shas.size());
    // Each header is moved out, which leaves `headers` holding emptied values.
    for (size_t i = 0; i < shas.size(); ++i)
        revisions.push_back(std::make_shared<const Revision>(shas[i], std::move(headers.value()[i])));
    return revisions;
}

} // namespace krel::git::log
