#include "Git/Commands/Revision/Patches/PatchRange.h"

namespace krel::git::revisions {

QStringList patchRangeArguments(const Sha& dst, const std::optional<Sha>& src, const QString& singleCommitOption)
{
    // Everything up to dst but behind src: "src~" names nothing when src is a root commit. With
    // no parent to exclude, "--root" keeps format-patch from reading dst alone as "since dst".
    if (src)
        return {QStringLiteral("--root"), dst.hexString(), QStringLiteral("--not"), src->hexString() + "^@"};
    return {singleCommitOption, dst.hexString()};
}

} // namespace krel::git::revisions
