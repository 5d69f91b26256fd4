#include "Commands/Remote/PushJobResult.h"

using namespace krel;

namespace krel::PushJobResult {

CommandSupport::JobCompletion completion(const QString& said)
{
    CommandSupport::JobCompletion refreshed = CommandSupport::showFailureAndRefresh(
        Subdomain{Subdomain::references, Subdomain::revisions}, RefreshSelection::keep(), true);
    return said.isEmpty() ? refreshed : CommandSupport::announcingJobSuccess(said, std::move(refreshed));
}

QString pushedText(const QString& branch)
{
    return QStringLiteral("Pushed '%1'").arg(branch);
}

} // namespace krel::PushJobResult
