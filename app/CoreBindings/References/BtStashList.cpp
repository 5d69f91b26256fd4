/*
 * Reads the stashes through the core and builds one shared, immutable StashRevision per record.
 * Authors sit in a separate table and are referred to by index, so each header must be resolved
 * while raw is alive. The strings are copied, and BtOwned releases the core's memory on return.
 */
#include "CoreBindings/References/BtStashList.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "CoreBindings/BtValues.h"
#include "platform/GuiThreadWait.h"

namespace krel {

krel::GitResult<std::vector<std::shared_ptr<const StashRevision>>> BtStashList::read(const QString& workTree,
                                                                                   const QString& gitDir)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("the stashes of ") + gitDir);
    BtOwned<BtStashes, bt_free_stashes> raw;
    const BtResult result = bt_get_stashes(workTree.toUtf8().constData(), gitDir.toUtf8().constData(), raw.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    std::vector<std::shared_ptr<const StashRevision>> items;
    items.reserve(raw->stashes_len);
    for (uint64_t i = 0; i < raw->stashes_len; ++i) {
        const BtStash& s = raw->stashes[i];
        RevisionHeader header{BtValues::identity(raw->identities, raw->identities_len, s.author_index),
                              BtValues::date(s.author_time), QString::fromUtf8(s.message), false};
        // The stash index becomes git's own selector: 0 gives stash@{0}.
        items.push_back(std::make_shared<const StashRevision>(Sha::fromBt(s.oid), std::move(header),
                                                              Sha::fromBt(s.parent),
                                                              QStringLiteral("stash@{%1}").arg(s.index)));
    }
    return items;
}

} // namespace krel
