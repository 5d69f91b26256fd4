#pragma once

#include "GitValues/UserIdentity.h"

#include <QDateTime>
#include <QString>

// The header of one commit as the revision list and details show it.
struct RevisionHeader {
    UserIdentity author;
    QDateTime authorDate;
    QString message;
    bool hasBody = false;

    friend bool operator==(const RevisionHeader&, const RevisionHeader&) = default;
};
