/*
 * Converts the enums of custom commands to and from their text form, and compares and sorts the
 * commands themselves. Reading accepts more spellings than writing produces, so a value read and
 * written again may change its spelling but not its meaning. Comparison goes by value even where
 * commands are held by pointer.
 */
#include "Git/CustomCommands/CustomCommand.h"

#include "Git/Text/NumericCompare.h"

#include <algorithm>

namespace krel {

QString CustomCommand::rawValue(Target target)
{
    switch (target) {
    case Target::repository:
        return QStringLiteral("repository");
    case Target::revision:
        return QStringLiteral("revision");
    case Target::file:
        return QStringLiteral("file");
    case Target::reference:
        return QStringLiteral("reference");
    case Target::submodule:
        return QStringLiteral("submodule");
    }
    return {};
}

// "ref" is read as a second spling of "reference". The other names are matched through rawValue,
// so a new target must also join the list below or it cannot be read back.
std::optional<CustomCommand::Target> CustomCommand::targetFrom(const QString& rawValue)
{
    if (rawValue == QLatin1String("ref"))
        return Target::reference;
    for (Target target : {Target::repository, Target::revision, Target::file, Target::reference, Target::submodule}) {
        if (CustomCommand::rawValue(target) == rawValue)
            return target;
    }
    return std::nullopt;
}

QString CustomCommand::rawValue(ReferenceTarget kind)
{
    switch (kind) {
    case ReferenceTarget::localBranch:
        return QStringLiteral("localBranch");
    case ReferenceTarget::remoteBranch:
        return QStringLiteral("remoteBranch");
    case ReferenceTarget::tag:
        return QStringLiteral("tag");
    }
    return {};
}

// Besides the written form only the all-lower-case one is accepted; "LocalBranch" gives nothing.
std::optional<CustomCommand::ReferenceTarget> CustomCommand::referenceTargetFrom(const QString& rawValue)
{
    if (rawValue == QLatin1String("localBranch") || rawValue == QLatin1String("localbranch"))
        return ReferenceTarget::localBranch;
    if (rawValue == QLatin1String("remoteBranch") || rawValue == QLatin1String("remotebranch"))
        return ReferenceTarget::remoteBranch;
    if (rawValue == QLatin1String("tag"))
        return ReferenceTarget::tag;
    return std::nullopt;
}

bool operator==(const CustomCommand& a, const CustomCommand& b)
{
    // The same pointer or two nulls are equal, two objects are compared by value, and one null
    // against an object differs.
    const bool sameUI = a.ui == b.ui || (a.ui && b.ui && *a.ui == *b.ui);
    return a.target == b.target && a.referenceTargets == b.referenceTargets && a.name == b.name &&
           sameAction(a.action, b.action) && sameUI && a.os == b.os && a.shared == b.shared && a.version == b.version;
}

// Order counts, and lists of different lengths are unequal because both ends are passed.
bool sameCommands(const CustomCommands& a, const CustomCommands& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x == y || (x && y && *x == *y); });
}

// Commands whose names compare equal keep their order. Null entries are not allowed, as the names
// are read without a check.
void sortByName(CustomCommands& commands)
{
    std::stable_sort(commands.begin(), commands.end(), [](const CustomCommandPtr& a, const CustomCommandPtr& b) {
        return compareNumerically(a->name, b->name, Qt::CaseInsensitive) < 0;
    });
}

} // namespace krel
