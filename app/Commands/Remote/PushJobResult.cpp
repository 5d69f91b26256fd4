#include "Commands/Remote/PushJobResult.h"

using namespace krel;

namespace krel::PushJobResult {

CommandSupport::JobCompletion completion()
{
    return CommandSupport::showFailureAndRefresh(Subdomain{Subdomain::references, Subdomain::revisions},
                                                 RefreshSelection::keep(), true);
}

} // namespace krel::PushJobResult
