/*
 * Turns one separated text record into a RevisionInfo, or logs the record and returns nothing when
 * pieces are missing or the sha or date does not parse.
 */
#include "Git/RevisionInfo.h"

#include "platform/Log.h"

#include <QTimeZone>

namespace {

// Takes one optional sign followed by ASCII digits; a lone sign, spaces or a number beyond 64 bits
// give no value.
std::optional<qint64> parseSeconds(const QString& text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < u'0' || text[k] > u'9')
            return std::nullopt;
    bool ok = false;
    // A plus is cut off but a minus stays: "+60" is read as "60", "-60" as it stands.
    const qint64 value = text.mid(text[0] == u'+' ? 1 : 0).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

std::optional<RevisionInfo> RevisionInfo::parse(const QString& record)
{
    const QStringList pieces = record.split(QLatin1String(separator));
    if (pieces.size() < 5) {
        logError("Cannot parse revision info in '" + record + "'");
        return std::nullopt;
    }
    const auto sha = Sha::fromString(pieces[0]);
    if (!sha) {
        logError("Cannot parse sha in line '" + record + "'");
        return std::nullopt;
    }
    const auto seconds = parseSeconds(pieces[3]);
    if (!seconds) {
        logError("Cannot parse date in line '" + record + "'");
        return std::nullopt;
    }
    return RevisionInfo{*sha, UserIdentity{pieces[1], pieces[2]},
                        QDateTime::fromSecsSinceEpoch(*seconds, QTimeZone::utc()), pieces[4]};
}
