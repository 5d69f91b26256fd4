/*
 * Finds the point a branch or tag command works from and hands it to a callback. When a point was
 * given or a branch is active the callback runs at once; otherwise the head commit is read in the
 * background and the callback runs later. commitOf goes the other way, from a point back to a
 * commit id.
 */
#include "Commands/StartPoint.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Refs/RevisionPoint.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/Log.h"

using namespace krel;

namespace krel::StartPoint {

RevisionPtr readRevision(const GitModule& gitModule, const std::optional<Sha>& sha)
{
    if (!sha)
        return nullptr;
    const auto headers = git::log::loadRevisionHeaders(gitModule, {*sha});
    if (!headers.ok()) {
        logError(QStringLiteral("getRevision(_:_:): ") + headers.error().description());
        return nullptr;
    }
    if (headers.value().empty())
        return nullptr;
    return std::make_shared<const Revision>(*sha, headers.value().front());
}

void resolve(SheetHost& host, GitPointPtr given, std::function<void(SheetHost& host, GitPointPtr point)> then)
{
    if (given) {
        // Here and for an active branch, `then` runs before resolve returns; on the last path it
        // runs afterwards, so a caller must cope with both orders.
        then(host, std::move(given));
        return;
    }
    const auto& references = host.repositoryDocument()->repositoryData()->references;
    if (references && references->activeBranch()) {
        then(host, references->activeBranch());
        return;
    }
    const std::optional<Sha> head = references ? references->headSha() : std::nullopt;
    if (!head)
        return;
    // The tab may close during the read, so the callback holds it weakly and looks it up again. A
    // null revision, which readRevision gives for a failed or empty read, ends here too without a
    // call to `then`.
    CommandSupport::runInOrder<RevisionPtr>(
        [module = host.repositoryDocument()->gitModule(), head] { return readRevision(*module, head); },
        [target = WeakSheetHost(host), then](RevisionPtr revision) {
            if (SheetHost* host = target.get(); host && revision)
                then(*host, std::make_shared<const RevisionPoint>(std::move(revision)));
        });
}

std::optional<Sha> commitOf(const GitPoint& point)
{
    if (const auto* revision = dynamic_cast<const RevisionPoint*>(&point))
        return revision->revision()->sha();
    if (const auto* reference = dynamic_cast<const Reference*>(&point))
        return reference->sha();
    return std::nullopt;
}

} // namespace krel::StartPoint
