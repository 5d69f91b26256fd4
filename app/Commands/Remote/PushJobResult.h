#pragma once

#include "Commands/CommandSupport.h"

namespace krel {

// The end of a push or of a fetch without its sheet: the failure shown unless cancelled, then
// the references and revisions refreshed.
namespace PushJobResult {

CommandSupport::JobCompletion completion();

} // namespace PushJobResult

} // namespace krel
