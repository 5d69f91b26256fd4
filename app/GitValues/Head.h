/*
 * Keeps a commit id or a reference name in one variant, so exactly one of them is present. The
 * factories choose which, and the pointer accessors return null for the other.
 */
#pragma once

#include "GitValues/Sha.h"

#include <QHashFunctions>
#include <QString>

#include <variant>

namespace krel {

// What HEAD points at: a commit id when detached, else the full name of a reference.
class Head {
public:
    static Head detached(Sha sha) { return Head(sha); }
    static Head reference(QString fullName) { return Head(std::move(fullName)); }

    bool isDetached() const { return value_.index() == 0; }
    // The pointers look into this object: they must not outlive it or be kept across an assignment
    // to it.
    const Sha* detachedSha() const { return std::get_if<Sha>(&value_); }
    const QString* referenceName() const { return std::get_if<QString>(&value_); }

    friend bool operator==(const Head&, const Head&) = default;
    friend size_t qHash(const Head& head, size_t seed = 0) noexcept
    {
        // Mixing in the alternative's index makes the kind of HEAD part of the hash, matching
        // equality, which also compares it.
        seed = qHashMulti(seed, head.value_.index());
        return head.isDetached() ? qHash(*head.detachedSha(), seed) : qHash(*head.referenceName(), seed);
    }

private:
    explicit Head(Sha sha) : value_(sha) {}
    explicit Head(QString name) : value_(std::move(name)) {}
    std::variant<Sha, QString> value_;
};

} // namespace krel
