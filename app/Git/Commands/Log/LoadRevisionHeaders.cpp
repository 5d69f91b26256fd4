#include "Git/Commands/Log/LoadRevisionHeaders.h"

#include "Extensions/Bt/BtError.h"
#include "Extensions/Bt/BtRecords.h"
#include "Git/GitModule.h"

krel::GitResult<std::vector<RevisionHeader>> loadRevisionHeaders(const GitModule& gitModule,
                                                                 const std::vector<Sha>& shas)
{
    std::vector<BtOid> oids;
    oids.reserve(shas.size());
    for (const Sha& sha : shas)
        oids.push_back(sha.toBt());
    BtRevisionHeaders raw{};
    const QByteArray path = gitModule.path().toUtf8();
    const QByteArray gitDir = gitModule.gitDirectory().toUtf8();
    const BtResult status = bt_get_revision_headers(path.constData(), gitDir.constData(), oids.data(), oids.size(), &raw);
    if (status.rawValue != BT_OK)
        return BtError::toResult(status);
    auto headers = BtRecords::revisionHeaders(raw);
    bt_free_revision_headers(&raw);
    return headers;
}
