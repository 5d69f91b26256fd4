#include "Git/History/RevisionInfo.h"

#include "Git/Text/UnixTime.h"
#include "platform/Log.h"

namespace krel {

std::optional<RevisionInfo> RevisionInfo::parse(const QString& record)
{
    // The message is the last field and may hold the separator itself: it runs to the end.
    QStringList pieces = record.split(QLatin1String(separator));
    if (pieces.size() > 5)
        pieces[4] = pieces.mid(4).join(QLatin1String(separator));
    if (pieces.size() < 5) {
        logError("Cannot parse revision info in '" + record + "'");
        return std::nullopt;
    }
    const auto sha = Sha::fromString(pieces[0]);
    if (!sha) {
        logError("Cannot parse sha in line '" + record + "'");
        return std::nullopt;
    }
    const auto date = dateFromUnixTime(pieces[3]);
    if (!date) {
        logError("Cannot parse date in line '" + record + "'");
        return std::nullopt;
    }
    return RevisionInfo{*sha, UserIdentity{pieces[1], pieces[2]}, *date, pieces[4]};
}

} // namespace krel
