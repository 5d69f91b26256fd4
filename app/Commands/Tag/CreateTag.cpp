/*
 * Opens the sheet that makes a tag and updates the tab once the sheet is done. execute has
 * StartPoint settle which point to tag, then passes the repository's tags and remotes to
 * showCreateTagSheet, which can also be called directly.
 */
#include "Commands/Tag/CreateTag.h"

#include "Commands/CommandSupport.h"
#include "Commands/StartPoint.h"
#include "Commands/Tag/CreateTagController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::CreateTag {

void execute(SheetHost& host, GitPointPtr revision)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData())
        return;
    StartPoint::resolve(host, std::move(revision), [](SheetHost& host, GitPointPtr point) {
        // Read only once the point is known, so the sheet gets the tags and remotes of that
        // moment. The references may still be null, which counts as no tags.
        const RepositoryData& data = *host.repositoryDocument()->repositoryData();
        showCreateTagSheet(host, data.references ? data.references->tags() : QList<TagPtr>(), data.remotes,
                           std::move(point));
    });
}

void showCreateTagSheet(SheetHost& host, QList<TagPtr> tags, std::vector<RemotePtr> remotes, GitPointPtr gitPoint)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !gitPoint)
        return;
    // Must be taken before gitPoint is moved into the controller below; the closing callback needs
    // the commit for its selection.
    const std::optional<Sha> sha = StartPoint::commitOf(*gitPoint);
    CommandSupport::presentSheet(host,
                                 new CreateTagController(document->gitModule(), tags, std::move(remotes), std::move(gitPoint)),
                                 [target = WeakSheetHost(host), sha](KrelSheetController& sheet) {
                                     SheetHost* host = target.get();
                                     if (!host)
                                         return;
                                     if (sheet.result.kind() == KrelSheetResult::Kind::error && sheet.result.error())
                                         host->repositoryDocument()->showError(*sheet.result.error());
                                     // Reached after an error too: when a push fails, the tag has
                                     // already been created locally and has to appear.
                                     if (sha)
                                         CommandSupport::refresh(*host, Subdomain::tags, RefreshSelection::of({*sha}), true);
                                 });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Create Tag…"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host);
         }}};
    return commands;
}

} // namespace krel::CreateTag
