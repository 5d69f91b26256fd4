/*
 * Finds a gpg program, has it list the secret keys in colon form and turns that text into key IDs
 * with their identities. Control runs from gpgKeys, which picks the program and maps a failed run
 * to an error kind, to parseGpgKeys, which works on text alone. The parser carries the current key
 * from its sec line to the uid lines after it.
 */
#include "Git/Commands/Keys/Keys.h"

#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <QFileInfo>

#include <algorithm>

namespace krel::git::keys {

const QStringList& defaultGpgLocations()
{
    static const QStringList locations{QStringLiteral("/home/linuxbrew/.linuxbrew/bin/gpg"),
                                       QStringLiteral("/usr/local/bin/gpg"), QStringLiteral("/usr/bin/gpg")};
    return locations;
}

GitResult<QList<GpgKey>> gpgKeys(const QStringList& gpgLocations)
{
    const auto gpg = std::find_if(gpgLocations.begin(), gpgLocations.end(),
                                  [](const QString& path) { return QFileInfo::exists(path); });
    if (gpg == gpgLocations.end())
        return ResultError(ResultError::Kind::notFound);
    GitRequest request;
    request.path = *gpg;
    request.command = {QStringLiteral("--list-secret-keys"), QStringLiteral("--with-colons")};
    const auto response = request.run({.silent = true});
    if (!response.ok()) {
        logError("Cannot list gpg keys: " + response.error().description());
        return ResultError(ResultError::Kind::unknown);
    }
    return parseGpgKeys(response.value().stdoutText);
}

GitResult<QList<GpgKey>> parseGpgKeys(const QString& listing)
{
    QList<GpgKey> keys;
    QString current;
    QStringList identities;
    // A key is stored only when its identities are complete: at the next sec line, or after the
    // last line. One without an identity is left out.
    const auto finish = [&] {
        if (!current.isEmpty() && !identities.isEmpty())
            keys.append({current, identities.join(QStringLiteral(", "))});
    };
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u':');
        if (fields[0] == u"sec") {
            finish();
            // Cleared before the checks below, so after a skipped key `current` is empty and the
            // uid lines that follow have nothing to join.
            current.clear();
            identities.clear();
            if (fields.size() < 5)
                return ResultError(ResultError::Kind::parseError, "Cannot parse sec line: '" + line + "'.");
            // Invalid, disabled, revoked, expired or not valid: it cannot sign.
            if (QStringList{"i", "d", "r", "e", "n"}.contains(fields[1])) {
                logWarning("Skip untrusted key " + fields[4] + " marked as " + fields[1]);
                continue;
            }
            current = fields[4];
        } else if (fields[0] == u"uid") {
            if (fields.size() < 10)
                return ResultError(ResultError::Kind::parseError, "Cannot parse uid line: '" + line + "'.");
            if (current.isEmpty())
                continue;
            const QString& identity = fields[9];
            // "Name <mail>" is kept as "<mail>", brackets included; an identity without "<" is
            // kept whole.
            const qsizetype bracket = identity.indexOf(u'<');
            identities.append(bracket < 0 ? identity : identity.mid(bracket));
        } else if (fields[0] == u"fpr") {
            logDebug(QStringLiteral("fpr line. doing nothing..."));
        }
    }
    // No sec line follows the last key, so it is stored here.
    finish();
    return keys;
}

} // namespace krel::git::keys
