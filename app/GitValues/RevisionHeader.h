#pragma once

#include "GitValues/UserIdentity.h"

#include <QDateTime>
#include <QString>

namespace krel {

// The header of one commit as the revision list and details show it.
struct RevisionHeader {
    UserIdentity author;
    QDateTime authorDate;
    QString message;
    bool hasBody = false;

    friend bool operator==(const RevisionHeader&, const RevisionHeader&) = default;
};

} // namespace krel
