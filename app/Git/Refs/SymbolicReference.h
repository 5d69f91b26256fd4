#pragma once

#include "Git/Refs/GitPoint.h"

namespace krel {

// A point that is neither a revision nor a reference: the detached HEAD, a conflict side that
// comes from no branch, an id that matches no reference.
class SymbolicReference : public GitPoint {
public:
    SymbolicReference(QString objectName, QString friendlyName)
        : objectName_(std::move(objectName)), friendlyName_(std::move(friendlyName))
    {
    }

    QString objectName() const override { return objectName_; }
    QString friendlyName() const override { return friendlyName_; }
    void setObjectName(const QString& name) { objectName_ = name; }
    void setFriendlyName(const QString& name) { friendlyName_ = name; }

private:
    QString objectName_;
    QString friendlyName_;
};

} // namespace krel
