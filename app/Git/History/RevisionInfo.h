#pragma once

#include "GitValues/Sha.h"
#include "GitValues/UserIdentity.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace krel {

// One commit of an interactive-rebase list, read from a record of git's formatted log.
struct RevisionInfo {
    Sha sha;
    UserIdentity author;
    QDateTime authorDate;
    QString message;

    // The placeholders `parse` reads, in order.
    static QStringList placeholders();
    // The fields of `placeholders()`; a record that does not fit is logged and gives no value.
    static std::optional<RevisionInfo> parse(const QStringList& fields);
};

} // namespace krel
