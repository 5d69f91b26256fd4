#include "Git/Commands/Revision/Patches/PatchRange.h"

namespace krel::git::revisions {

QStringList patchRangeArguments(const Sha& dst, const std::optional<Sha>& src)
{
    // Everything up to dst but behind src: "src~" names nothing when src is a root commit. With
    // no parent to exclude, "--root" keeps format-patch from reading dst alone as "since dst".
    // A single commit is the range from itself: "-1" would walk past a merge to its parent.
    return {QStringLiteral("--no-merges"), QStringLiteral("--root"), dst.hexString(), QStringLiteral("--not"),
            src.value_or(dst).hexString() + "^@"};
}

} // namespace krel::git::revisions
