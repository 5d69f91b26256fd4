#pragma once

#include <QString>

#include <optional>

namespace krel {

// Checks a new branch or tag name against the rules dialogs enforce while the user types: the
// message of the first rule the name breaks, nothing when it passes. Not git's whole rule set:
// git may still refuse a name that passes. The empty name passes; callers handle it.
std::optional<QString> isValidReferenceName(const QString& name);
// The variant for release names: no leading dot and no ".lock" ending anywhere.
std::optional<QString> isValidReferenceNameStrict(const QString& name);
// For a name that reaches git as typed, with no formatter between (git-flow's): also no blank,
// control character or ':'.
std::optional<QString> isValidUnformattedReferenceName(const QString& name, bool strict = false);

} // namespace krel
