#pragma once

#include <QString>

namespace krel {

// An author's or committer's identity; compared exactly, e-mail case included.
struct UserIdentity {
    QString name;
    QString email;

    friend bool operator==(const UserIdentity&, const UserIdentity&) = default;
};

} // namespace krel
