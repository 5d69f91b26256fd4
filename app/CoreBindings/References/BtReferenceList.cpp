/*
 * Fills a BtReferenceList from the core and converts it on demand into lists of names, object ids
 * and tag object ids.
 */
#include "CoreBindings/References/BtReferenceList.h"

#include "CoreBindings/BtError.h"

namespace krel {

krel::GitResult<BtReferenceList> BtReferenceList::read(const QString& gitDir, bool excludeTags)
{
    BtReferenceList list;
    const BtResult result = bt_get_references(gitDir.toUtf8().constData(), excludeTags, list.references_.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    // The record moves into the result and leaves an empty one behind, so the release at the end
    // of this scope does not free the returned table.
    return list;
}

ReferenceStorage::Table BtReferenceList::table() const
{
    ReferenceStorage::Table table;
    table.hash = references_->hash;
    const auto count = qsizetype(references_->count);
    table.refs.reserve(count);
    table.shas.reserve(count);
    table.tagObjectShas.reserve(count);
    // The three lists are parallel: each reference adds to all of them, so one index serves for
    // its name and both ids.
    for (qsizetype i = 0; i < count; ++i) {
        const BtReference& item = references_->references[i];
        table.refs.append(QString::fromUtf8(item.name));
        table.shas.append(Sha::fromBt(item.oid));
        table.tagObjectShas.append(Sha::fromBt(item.tag_oid));
    }
    return table;
}

} // namespace krel
