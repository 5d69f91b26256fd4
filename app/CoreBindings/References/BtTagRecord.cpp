/*
 * Looks up one tag object by id and copies its name, tagger, date and message into Qt values
 * before the core's record is released.
 */
#include "CoreBindings/References/BtTagRecord.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "CoreBindings/BtValues.h"

namespace krel {

krel::GitResult<AnnotatedTagDetails> BtTagRecord::read(const QString& gitDir, const Sha& tag)
{
    const BtOid oid = tag.toBt();
    BtOwned<BtTag, bt_free_tag> raw;
    const BtResult result = bt_get_tag(gitDir.toUtf8().constData(), &oid, raw.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    // Null fields come out as empty strings through text(), so a missing tagger name or message
    // does not fail the read.
    return AnnotatedTagDetails{BtValues::text(raw->name),
                               {BtValues::text(raw->tagger_name), BtValues::text(raw->tagger_email)},
                               BtValues::date(raw->tagger_time), BtValues::text(raw->message)};
}

} // namespace krel
