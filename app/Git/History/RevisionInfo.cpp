/*
 * Turns one record of git's log into a commit of the rebase list. The placeholders fix the order
 * in which parse reads its fields by index, so the two must change together. A wrong field count,
 * sha or date rejects the whole record.
 */
#include "Git/History/RevisionInfo.h"

#include "Git/Text/UnixTime.h"
#include "platform/Log.h"

namespace krel {

QStringList RevisionInfo::placeholders()
{
    return {QStringLiteral("%H"), QStringLiteral("%aN"), QStringLiteral("%aE"), QStringLiteral("%at"),
            QStringLiteral("%B")};
}

std::optional<RevisionInfo> RevisionInfo::parse(const QStringList& fields)
{
    if (fields.size() != 5) {
        logError("Cannot parse revision info in '" + fields.join(u' ') + "'");
        return std::nullopt;
    }
    const auto sha = Sha::fromString(fields[0]);
    if (!sha) {
        logError("Cannot parse sha in '" + fields[0] + "'");
        return std::nullopt;
    }
    const auto date = dateFromUnixTime(fields[3]);
    if (!date) {
        logError("Cannot parse date in '" + fields[3] + "'");
        return std::nullopt;
    }
    // The list shows and edits the message without the line feeds git ends it with.
    QString message = fields[4];
    // Removes every trailing line feed, so "a\n\n" becomes "a" and a message of nothing but line
    // feeds becomes empty.
    while (message.endsWith(u'\n'))
        message.chop(1);
    return RevisionInfo{*sha, UserIdentity{fields[1], fields[2]}, *date, message};
}

} // namespace krel
