#include "Git/Refs/TypedReferencePart.h"

#include "Git/Refs/ReferenceNameValidation.h"

namespace krel {

std::optional<QString> typedReferencePartProblem(const QString& typed, const QString& fullName)
{
    // Inside a full name git allows it, but the part alone would read as an option.
    if (typed.startsWith(u'-'))
        return QStringLiteral("Name cannot begin with '-'");
    return isValidReferenceName(fullName);
}

} // namespace krel
