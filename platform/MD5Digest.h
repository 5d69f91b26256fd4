#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace krel {

// An MD5 digest (RFC 1321), used for Gravatar addresses; not for anything that needs security.
class MD5Digest {
public:
    explicit MD5Digest(QByteArrayView data);
    static MD5Digest ofText(const QString& text) { return MD5Digest(QByteArrayView(text.toUtf8())); }
    // Exactly 32 hexadecimal digits in either case.
    static std::optional<MD5Digest> fromRawValue(QStringView text);

    QString rawValue() const; // 32 lowercase hexadecimal digits
    QByteArray data() const;

    bool operator==(const MD5Digest&) const = default;

private:
    MD5Digest() = default;
    std::array<uint8_t, 16> digest_{};
};

inline size_t qHash(const MD5Digest& digest, size_t seed = 0) { return qHash(digest.rawValue(), seed); }

} // namespace krel
