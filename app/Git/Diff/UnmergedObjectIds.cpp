/*
 * Searches the text for two 40-digit lowercase hex ids joined by a comma and returns them in the
 * order they stand.
 */
#include "Git/Diff/UnmergedObjectIds.h"

#include <QRegularExpression>

namespace krel {

namespace {

const QRegularExpression& objectIdPairPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(\\b[0-9a-f]{40}),(\\b[0-9a-f]{40})"));
    return pattern;
}

} // namespace

std::optional<std::pair<Sha, Sha>> unmergedObjectIds(const QString& combinedDiff)
{
    auto matches = objectIdPairPattern().globalMatch(combinedDiff);
    if (!matches.hasNext())
        return std::nullopt;
    const QRegularExpressionMatch match = matches.next();
    // A second match leaves open which pair belongs to the index line, so neither is returned.
    if (matches.hasNext())
        return std::nullopt;
    const auto first = Sha::fromString(match.capturedView(1));
    const auto second = Sha::fromString(match.capturedView(2));
    if (!first || !second)
        return std::nullopt;
    return std::pair(*first, *second);
}

} // namespace krel
