#include "Commands/History/FileHistory.h"

#include "Commands/CommandSupport.h"
#include "Commands/CommandWindowHost.h"
#include "CoreBindings/Walks/BtFindRevision.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

namespace {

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

void openWindow(RepositoryController* controller, const FileHistoryMode& mode, const std::optional<Sha>& revision,
                ReferencePtr target)
{
    auto* host = dynamic_cast<CommandWindowHost*>(CommandSupport::tabOf(controller));
    if (host && controller->document()->repositoryData())
        host->showFileHistory({controller, controller->document()->gitModule(), mode, revision, std::move(target)});
}

} // namespace

bool FileHistory::canSearch(RepositoryController* controller)
{
    return controller && controller->document()->gitModule() && controller->document()->commitGraphCache()
        && controller->document()->repositoryData() &&
           controller->document()->repositoryData()->references && controller->document()->repositoryData()->references->headSha();
}

void FileHistory::findTargetReference(RepositoryController* controller, const Sha& revision,
                                      std::function<void(ReferencePtr)> found)
{
    if (!canSearch(controller))
        return;
    const RepositoryReferences& references = *controller->document()->repositoryData()->references;
    const Sha head = *references.headSha();
    std::vector<Sha> heads{head};
    for (const auto& branch : references.localBranches())
        heads.push_back(branch->sha());
    for (const auto& branch : references.remoteBranches())
        heads.push_back(branch->sha());
    QPointer<RepositoryController> target(controller);
    // The search walks history: off the GUI thread.
    CommandSupport::runInOrder<GitResult<Sha>>(
        [gitDir = controller->document()->gitModule()->mainGitDirectory(), head, heads, revision,
         cache = controller->document()->commitGraphCache()] {
            return BtFindRevision::find(gitDir, head, heads, revision, cache.get());
        },
        [target, found = std::move(found)](GitResult<Sha> tip) {
            if (!target || !target->document()->repositoryData() || !target->document()->repositoryData()->references)
                return;
            if (!tip.ok()) {
                target->document()->showError(tip.error());
                return;
            }
            found(targetReferenceOf(*target->document()->repositoryData()->references, tip.value()));
        });
}

void FileHistory::execute(RepositoryController* controller, const FileHistoryMode& mode,
                          const std::optional<Sha>& revisionToSelect) const
{
    if (!canSearch(controller))
        return;
    if (!revisionToSelect) {
        openWindow(controller, mode, std::nullopt, nullptr);
        return;
    }
    QPointer<RepositoryController> target(controller);
    findTargetReference(controller, *revisionToSelect, [target, mode, revisionToSelect](ReferencePtr reference) {
        if (target)
            openWindow(target, mode, revisionToSelect, std::move(reference));
    });
}

const std::vector<CommandDescriptor>& FileHistory::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("File History…"),
         {{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             const auto* path = values.empty() ? nullptr : std::any_cast<QString>(&values.front());
             if (path)
                 shared<FileHistory>().execute(controller, {FileHistoryMode::File{*path}});
         }}};
    return commands;
}

} // namespace krel
