#pragma once

#include "Commands/CommandSupport.h"
#include "Git/Remotes/Remote.h"

namespace krel {

// The end of a push or of a fetch: the failure shown unless cancelled, then the references and
// revisions refreshed, and on success `said` read out (nothing when empty).
namespace PushJobResult {

// A push to `remote` cancelled after git began sending may have reached it all the same, and the
// remote goes on with what it was sent: the user is told so, and the remote's branches are
// read again for a while so that the sidebar shows what it holds.
CommandSupport::JobCompletion pushCompletion(RemotePtr remote, const QString& said = {});
// A cancelled fetch sent nothing, and fetching again would undo the cancel.
CommandSupport::JobCompletion fetchCompletion(const QString& said);
// What a push of `branch` says when it succeeded.
QString pushedText(const QString& branch);
// What a push cancelled at its credential prompt says: nothing went out, so nothing is re-read.
QString canceledText();
// What a cancelled push to `remote` says.
QString mayHaveTakenText(const QString& remote);

} // namespace PushJobResult

} // namespace krel
