#pragma once

#include "Git/Refs/Reference.h"

namespace krel {

// A reference under "refs/bisect/".
class BisectMark : public Reference {
public:
    BisectMark(Sha sha, QString fullReference, QString name, QDateTime committerDate);

    bool isGood() const { return isGood_; }
    // A commit git was told to pass over: neither good nor bad.
    bool isSkipped() const { return isSkipped_; }
    // "good-" or "old-" with seven digits of the id, or the whole name for marks without an id.
    const QString& abbreviatedName() const { return abbreviatedName_; }

private:
    QString abbreviatedName_;
    bool isGood_;
    bool isSkipped_;
};

} // namespace krel
