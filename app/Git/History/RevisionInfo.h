#pragma once

#include "GitValues/Sha.h"
#include "GitValues/UserIdentity.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace krel {

// One commit of an interactive-rebase list, read from a record of git's formatted log.
struct RevisionInfo {
    static constexpr const char* separator = "#!_";

    Sha sha;
    UserIdentity author;
    QDateTime authorDate;
    QString message;

    // "%H#!_%aN#!_%aE#!_%at#!_%B"; a record that does not fit is logged and gives no value.
    static std::optional<RevisionInfo> parse(const QString& record);
};

} // namespace krel
