#pragma once

#include "CoreBindings/BtOwned.h"
#include "GitValues/GitResult.h"
#include "GitValues/ReferenceStorage.h"
#include "bt.h"

#include <QString>

namespace krel {

// The core's reference table of one repository, held until converted: a refresh that finds the
// hash unchanged never copies the names.
class BtReferenceList {
public:
    static krel::GitResult<BtReferenceList> read(const QString& gitDir, bool excludeTags);

    quint64 hash() const { return references_->hash; }
    ReferenceStorage::Table table() const;

private:
    BtReferenceList() = default;
    BtOwned<BtReferences, bt_free_references> references_;
};

} // namespace krel
