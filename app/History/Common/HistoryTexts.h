#pragma once

#include "GitValues/Sha.h"
#include "GitValues/UserIdentity.h"

#include <QString>

namespace krel {

// The blame window names revisions by six digits, the history window by seven.
inline QString blameShortId(const Sha& sha) { return sha.hexString().left(6); }
inline QString historyShortId(const Sha& sha) { return sha.hexString().left(7); }
// The first line of a message.
inline QString subjectOf(const QString& message) { return message.section(u'\n', 0, 0); }
inline QString authorToolTip(const UserIdentity& author) { return author.name + " <" + author.email + ">"; }
inline QString openInWindowToolTip(const QString& shortId) { return "Open '" + shortId + "' in separate window"; }

} // namespace krel
