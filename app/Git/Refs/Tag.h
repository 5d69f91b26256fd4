/*
 * Adds to a reference the optional id of a tag object, whose presence tells an annotated tag from
 * a lightweight one; it is set at construction and has no setter.
 */
#pragma once

#include "Git/Refs/Reference.h"

#include <memory>

namespace krel {

class Tag : public Reference {
public:
    Tag(Sha sha, QString fullReference, QString name, QDateTime committerDate, std::optional<Sha> tagObjectSha)
        : Reference(sha, std::move(fullReference), std::move(name), std::move(committerDate)),
          tagObjectSha_(tagObjectSha)
    {
    }

    // The annotated tag object; absent for lightweight tags.
    const std::optional<Sha>& tagObjectSha() const { return tagObjectSha_; }

private:
    std::optional<Sha> tagObjectSha_;
};

using TagPtr = std::shared_ptr<const Tag>;

} // namespace krel
