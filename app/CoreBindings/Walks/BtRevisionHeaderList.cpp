/*
 * Reads many commit headers in one call. The core returns two arrays, the headers and the
 * identities they refer to by index, so the identities are converted first and each header then
 * picks its author from them. Both arrays belong to `raw`, so everything kept is converted before
 * the function ends.
 */
#include "CoreBindings/Walks/BtRevisionHeaderList.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "CoreBindings/BtValues.h"
#include "platform/GuiThreadWait.h"

namespace krel {

krel::GitResult<std::vector<RevisionHeader>> BtRevisionHeaderList::read(const QString& workTree,
                                                                        const QString& gitDir,
                                                                        const std::vector<Sha>& shas)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("commit headers in ") + gitDir);
    const std::vector<BtOid> oids = Sha::toBt(shas);
    BtOwned<BtRevisionHeaders, bt_free_revision_headers> raw;
    const BtResult result = bt_get_revision_headers(workTree.toUtf8().constData(), gitDir.toUtf8().constData(),
                                                    oids.data(), oids.size(), raw.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    // Each author is converted once; the headers share its strings.
    std::vector<UserIdentity> identities;
    identities.reserve(raw->identities_len);
    for (uint64_t i = 0; i < raw->identities_len; ++i)
        identities.push_back(BtValues::identity(raw->identities, raw->identities_len, i));
    std::vector<RevisionHeader> headers;
    headers.reserve(raw->headers_len);
    for (uint64_t i = 0; i < raw->headers_len; ++i) {
        const BtRevisionHeader& h = raw->headers[i];
        // A negative index turns into a huge number here (-1 becomes 2^64 - 1), so the one bounds
        // test below catches it too and the header gets an empty author.
        const uint64_t index = uint64_t(h.author_index);
        headers.push_back({index < identities.size() ? identities[index] : UserIdentity{},
                           BtValues::date(h.author_time), QString::fromUtf8(h.message), h.has_body != 0});
    }
    return headers;
}

} // namespace krel
