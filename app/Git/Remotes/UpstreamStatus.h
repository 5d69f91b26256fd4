#pragma once

#include <QString>

namespace krel {

// How far a branch is from its upstream; both counts -1 when the upstream does not exist.
struct UpstreamStatus {
    int behind = 0;
    int ahead = 0;

    // "3↓2↑"; empty when level or when the upstream is gone.
    QString description() const;
    friend bool operator==(const UpstreamStatus&, const UpstreamStatus&) = default;
};

} // namespace krel
