/*
 * Maps git's conflict stage numbers to versions and versions to the words used in names, the
 * suffix being built from the word.
 */
#include "Git/Status/UnmergedFileVersionType.h"

namespace krel {

std::optional<UnmergedFileVersionType> unmergedFileVersionTypeFromRaw(int raw)
{
    // Stage 0, an entry without a conflict, is refused like any number outside 1 to 3.
    if (raw < 1 || raw > 3)
        return std::nullopt;
    return static_cast<UnmergedFileVersionType>(raw);
}

QString unmergedFileVersionName(UnmergedFileVersionType version)
{
    switch (version) {
    case UnmergedFileVersionType::base:
        return QStringLiteral("base");
    case UnmergedFileVersionType::local:
        return QStringLiteral("local");
    case UnmergedFileVersionType::remote:
        break;
    }
    return QStringLiteral("remote");
}

QString unmergedFileVersionSuffix(UnmergedFileVersionType version)
{
    return ".~" + unmergedFileVersionName(version).toUpper();
}

} // namespace krel
