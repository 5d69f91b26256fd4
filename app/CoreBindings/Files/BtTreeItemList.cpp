/*
 * Looks up a tree by object id and copies each item's mode, name and id out of the core's record,
 * so the entries stay valid after BtOwned releases it.
 */
#include "CoreBindings/Files/BtTreeItemList.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "CoreBindings/BtValues.h"
#include "platform/GuiThreadWait.h"

namespace krel {

krel::GitResult<std::vector<BtTreeItemList::Entry>> BtTreeItemList::read(const QString& gitDir,
                                                                          const Sha& treeOrCommit)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("a tree in ") + gitDir);
    const BtOid oid = treeOrCommit.toBt();
    BtOwned<BtTreeItems, bt_free_tree_items> raw;
    const BtResult result = bt_get_tree_items(gitDir.toUtf8().constData(), &oid, raw.out());
    // The error takes the core's message before raw is released on the way out.
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    std::vector<Entry> entries;
    entries.reserve(raw->count);
    for (uint64_t i = 0; i < raw->count; ++i) {
        const BtTreeItem& item = raw->items[i];
        entries.push_back({item.mode, BtValues::text(item.name), Sha::fromBt(item.oid)});
    }
    return entries;
}

} // namespace krel
