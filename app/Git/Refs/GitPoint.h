#pragma once

#include <QString>

#include <memory>

namespace krel {

// A point of history as dialogs and views show it, whatever kind of object it is.
class GitPoint {
public:
    virtual ~GitPoint() = default;
    // The text handed to git.
    virtual QString objectName() const = 0;
    // The text shown to the user.
    virtual QString friendlyName() const = 0;
};

using GitPointPtr = std::shared_ptr<const GitPoint>;

} // namespace krel
