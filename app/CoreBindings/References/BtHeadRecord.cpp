/*
 * Asks the core for HEAD and turns its record into a Head, with failures mapped by BtError.
 */
#include "CoreBindings/References/BtHeadRecord.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"

namespace krel {

krel::GitResult<Head> BtHeadRecord::read(const QString& gitDir)
{
    BtOwned<BtHead, bt_free_head> record;
    const BtResult result = bt_get_head(gitDir.toUtf8().constData(), record.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    // A null name means HEAD points at a commit directly, so only then is the object id used.
    return record->name ? Head::reference(QString::fromUtf8(record->name)) : Head::detached(Sha::fromBt(record->oid));
}

} // namespace krel
