/*
 * Detaches HEAD at a commit by running a checkout of its full id. A failure goes back to the
 * caller as classified by CheckoutRun; the monitor is told just of success.
 */
#include "Git/Commands/Checkout/CheckoutRevisionGitCommand.h"

#include "Git/Commands/Checkout/CheckoutRun.h"

krel::GitResult<std::monostate> CheckoutRevisionGitCommand::execute(const GitModule& gitModule, const Sha& sha,
                                                                    bool force,
                                                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const CheckoutRun run = CheckoutRun::run(gitModule, sha.hexString(), force, monitor);
    if (!run.result.ok())
        return run.failure();
    monitor->succeed(QStringLiteral("Detached HEAD"));
    return std::monostate();
}
