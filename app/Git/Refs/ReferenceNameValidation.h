#pragma once

#include <QString>

#include <optional>

namespace krel {

// Checks a new branch or tag name as git's check-ref-format does while the user types: the
// message of the first rule the name breaks, nothing when it passes. A name starting with "-"
// (git would read it as an option) and "HEAD" are refused as well. The empty name passes;
// callers handle it.
std::optional<QString> isValidReferenceName(const QString& name);

// For a prefix names are made from ("feature/", "v"): whether a name under it can pass.
std::optional<QString> isValidReferencePrefix(const QString& prefix);

} // namespace krel
