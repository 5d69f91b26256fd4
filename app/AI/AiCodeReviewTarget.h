#pragma once

#include "GitValues/Sha.h"

#include <QString>

namespace krel {

// What a review covers: from `first` (the start of the range) to `second` (its end). A branch
// review starts at the branch's merge base with the main branch's upstream.
struct AiCodeReviewTarget {
    enum class Kind { branch, shaRange };

    Kind kind = Kind::shaRange;
    Sha first;
    Sha second;
    QString branchName;    // branch only
    QString fullReference; // branch only

    static AiCodeReviewTarget range(const Sha& first, const Sha& second) { return {Kind::shaRange, first, second, {}, {}}; }
    static AiCodeReviewTarget branch(const Sha& base, const Sha& tip, QString name, QString fullReference)
    {
        return {Kind::branch, base, tip, std::move(name), std::move(fullReference)};
    }

    // The two short ids joined by "..", or the branch name.
    QString rangeText() const
    {
        return kind == Kind::branch ? branchName : first.shortHexString() + ".." + second.shortHexString();
    }
};

// The AI command-line tools the application knows; none stands for the hosted service.
enum class AiAgent { claude };

} // namespace krel
