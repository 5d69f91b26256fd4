#pragma once

#include "Commands/CommandSupport.h"

namespace krel {

// The end of a push or of a fetch: the failure shown unless cancelled, then the references and
// revisions refreshed, and on success `said` read out (nothing when empty).
namespace PushJobResult {

CommandSupport::JobCompletion completion(const QString& said = {});
// What a push of `branch` says when it succeeded.
QString pushedText(const QString& branch);

} // namespace PushJobResult

} // namespace krel
