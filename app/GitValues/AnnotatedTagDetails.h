#pragma once

#include "GitValues/UserIdentity.h"

#include <QDateTime>
#include <QString>

namespace krel {

// What an annotated tag object says.
struct AnnotatedTagDetails {
    QString name;
    UserIdentity tagger;
    QDateTime taggerDate;
    QString message;

    friend bool operator==(const AnnotatedTagDetails&, const AnnotatedTagDetails&) = default;
};

} // namespace krel
