#include "Git/Commands/Revision/Patches/PatchRange.h"

namespace krel::git::revisions {

QStringList patchRangeArguments(const Sha& dst, const std::optional<Sha>& src, const QString& singleCommitOption)
{
    if (src)
        return {src->hexString() + "~.." + dst.hexString()};
    return {singleCommitOption, dst.hexString()};
}

} // namespace krel::git::revisions
