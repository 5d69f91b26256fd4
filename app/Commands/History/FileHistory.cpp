/*
 * Opens history windows and finds the reference to show a given revision under. canSearch guards
 * the entry points, since the code after it dereferences the document's data without further
 * checks. A request without a revision goes straight to the window. One with a revision collects
 * the branch tips on the calling thread, searches on another, and looks the tab up again before it
 * uses the result.
 */
#include "Commands/History/FileHistory.h"

#include "Commands/CommandSupport.h"
#include "Commands/CommandWindowHost.h"
#include "CoreBindings/Walks/BtFindRevision.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::FileHistory {

namespace {

// Several references can sit on one commit. If a tag comes first and the active branch later, the
// loop still returns the branch, which is why it goes on after the first match. The result is null
// when nothing points at `target`.
ReferencePtr targetReferenceOf(const RepositoryReferences& references, const Sha& target)
{
    ReferencePtr first;
    for (const ReferencePtr& reference : references.items()) {
        if (reference->sha() != target)
            continue;
        if (auto local = std::dynamic_pointer_cast<const LocalBranch>(reference); local && local->isActive())
            return reference;
        if (!first)
            first = reference;
    }
    return first;
}

void openHistoryWindow(SheetHost& host, const FileHistoryMode& mode, const std::optional<Sha>& revision,
                       ReferencePtr target)
{
    // Checked again because this also runs from the search's callback, when the document may have
    // changed since canSearch.
    auto* windows = dynamic_cast<CommandWindowHost*>(&host);
    const RepositoryDocument* document = host.repositoryDocument();
    if (windows && document && document->repositoryData())
        windows->showFileHistory({document->gitModule(), mode, revision, std::move(target)});
}

} // namespace

// The order matters: each test makes the next dereference possible.
bool canSearch(const SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    return document && document->gitModule() && document->commitGraphCache() && document->repositoryData()
        && document->repositoryData()->references && document->repositoryData()->references->headSha();
}

void findTargetReference(SheetHost& host, const Sha& revision, std::function<void(SheetHost&, ReferencePtr)> found)
{
    if (!canSearch(host))
        return;
    const RepositoryDocument& document = *host.repositoryDocument();
    const RepositoryReferences& references = *document.repositoryData()->references;
    const Sha head = *references.headSha();
    // HEAD is added by itself so that a detached one is searched too. With a branch checked out
    // its commit appears twice in the list.
    std::vector<Sha> heads{head};
    for (const auto& branch : references.localBranches())
        heads.push_back(branch->sha());
    for (const auto& branch : references.remoteBranches())
        heads.push_back(branch->sha());
    // The search walks history: off the GUI thread.
    CommandSupport::runInOrder<GitResult<Sha>>(
        [gitDir = document.gitModule()->mainGitDirectory(), head, heads, revision,
         cache = document.commitGraphCache()] {
            // The search gets a bare pointer to the cache; the lambda's own `cache` capture keeps
            // hold of it for the length of the walk.
            return BtFindRevision::find(gitDir, head, heads, revision, cache.get());
        },
        [target = WeakSheetHost(host), found = std::move(found)](GitResult<Sha> tip) {
            // The host is held weakly, as the tab may close during the search. The references are
            // read afresh and may have changed meanwhile, so the tip can match none of them;
            // `found` must therefore accept a null reference.
            SheetHost* host = target.get();
            RepositoryDocument* document = host ? host->repositoryDocument() : nullptr;
            if (!document || !document->repositoryData() || !document->repositoryData()->references)
                return;
            if (!tip.ok()) {
                document->showError(tip.error());
                return;
            }
            found(*host, targetReferenceOf(*document->repositoryData()->references, tip.value()));
        });
}

void execute(SheetHost& host, const FileHistoryMode& mode, const std::optional<Sha>& revisionToSelect)
{
    if (!canSearch(host))
        return;
    if (!revisionToSelect) {
        openHistoryWindow(host, mode, std::nullopt, nullptr);
        return;
    }
    findTargetReference(host, *revisionToSelect, [mode, revisionToSelect](SheetHost& host, ReferencePtr reference) {
        openHistoryWindow(host, mode, revisionToSelect, std::move(reference));
    });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("File History…"),
         {{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             const auto* path = values.empty() ? nullptr : std::any_cast<QString>(&values.front());
             if (path)
                 execute(host, {FileHistoryMode::File{*path}});
         }}};
    return commands;
}

} // namespace krel::FileHistory
