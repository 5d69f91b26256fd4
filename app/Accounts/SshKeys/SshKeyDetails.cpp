/*
 * Turns a public key's text into what the sheet shows: the first non-blank line is cut to its type
 * and Base64 blob, and the fingerprint is the SHA-256 of the decoded blob.
 */
#include "Accounts/SshKeys/SshKeyDetails.h"

#include "platform/Log.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace krel {

namespace {

// The type and the Base64 blob of the file's first key line.
QStringList keyFields(const QString& raw)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (const QString& line : raw.split(u'\n')) {
        const QStringList fields = line.trimmed().split(whitespace, Qt::SkipEmptyParts);
        // "ssh-ed25519 AAAA me@host" gives the first two fields; a one-word line gives one, which
        // fingerprint() turns away.
        if (!fields.isEmpty())
            return fields.mid(0, 2);
    }
    return {};
}

} // namespace

SshKeyDetails SshKeyDetails::from(const SshKey& key, bool isActive)
{
    // Positional: the order must match the fields of SshKeyDetails.
    return {key.title, key.filepath, fingerprint(key.rawPublicKey), publicKeyText(key.rawPublicKey), isActive};
}

QString SshKeyDetails::publicKeyText(const QString& rawPublicKey)
{
    return keyFields(rawPublicKey).join(u' ');
}

QString SshKeyDetails::fingerprint(const QString& rawPublicKey)
{
    const QStringList fields = keyFields(rawPublicKey);
    if (fields.size() < 2)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(fields[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        logWarning("Cannot parse content of public key: " + fields[0]);
        return {};
    }
    // 32 digest bytes make 44 Base64 characters, the last a "=" that is left off, so 43 follow the
    // prefix.
    const QByteArray digest = QCryptographicHash::hash(*decoded, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

} // namespace krel
