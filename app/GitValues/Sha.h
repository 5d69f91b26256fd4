#pragma once

#include "bt.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace krel {

// One git object name: five 32-bit words, first byte of the name most significant, the same
// layout as the core library's BtOid so ids pass across without byte swapping.
struct Sha {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;

    // Exactly 40 lowercase hexadecimal digits, else no value.
    static std::optional<Sha> fromString(QStringView text);
    static std::optional<Sha> fromString(QByteArrayView text);
    // Unchecked: exactly 40 hexadecimal digits of either case that git printed. Shorter input
    // or other bytes never read out of bounds; they give an unspecified id.
    static Sha fromHexDigits(QByteArrayView digits);
    static const Sha& emptyTree();

    QString hexString() const;
    QString shortHexString() const;

    BtOid toBt() const { return BtOid{s0, s1, s2, s3, s4}; }
    static Sha fromBt(const BtOid& oid) { return Sha{oid.s0, oid.s1, oid.s2, oid.s3, oid.s4}; }
    static std::vector<BtOid> toBt(std::span<const Sha> shas);
    bool isZero() const { return (s0 | s1 | s2 | s3 | s4) == 0; }

    friend bool operator==(const Sha&, const Sha&) = default;
    friend std::strong_ordering operator<=>(const Sha&, const Sha&) = default;
};

static_assert(sizeof(Sha) == sizeof(BtOid), "Sha must keep the BtOid layout");

// Only the first word is hashed: ids are uniformly distributed already.
inline size_t qHash(const Sha& sha, size_t seed = 0) noexcept { return ::qHash(sha.s0, seed); }

} // namespace krel

template <>
struct std::hash<krel::Sha> {
    size_t operator()(const krel::Sha& sha) const noexcept { return sha.s0; }
};

Q_DECLARE_METATYPE(krel::Sha)
