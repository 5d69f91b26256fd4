#pragma once

#include <QString>

#include <optional>

namespace krel {

// A name typed by the user that git keeps as part of the reference `fullName`: a remote's name in
// "refs/remotes/<name>/…", a push target in "refs/heads/<target>". The message of the first rule
// that the typed part or the reference breaks, told as the branch sheets tell it; nothing when
// both pass. Callers handle the empty name.
std::optional<QString> typedReferencePartProblem(const QString& typed, const QString& fullName);

} // namespace krel
