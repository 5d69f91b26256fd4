#include "Commands/History/FileHistory.h"

#include "Commands/CommandSupport.h"
#include "Commands/CommandViews.h"
#include "Extensions/Bt/BtFindRevision.h"
#include "Git/LocalBranch.h"
#include "Git/RemoteBranch.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

#include <QWidget>

namespace krel {

namespace {

ReferencePtr targetReferenceOf(const RepositoryReferences& references, const std::optional<Sha>& target)
{
    if (!target)
        return nullptr;
    ReferencePtr first;
    for (const ReferencePtr& reference : references.items()) {
        if (reference->sha() != *target)
            continue;
        if (auto local = std::dynamic_pointer_cast<const LocalBranch>(reference); local && local->isActive())
            return reference;
        if (!first)
            first = reference;
    }
    return first;
}

void openWindow(RepositoryController* controller, const FileHistoryMode& mode, const std::optional<Sha>& revision,
                const std::optional<Sha>& target)
{
    QWidget* tab = CommandSupport::tabOf(controller);
    if (!tab || !CommandViews::fileHistory || !controller->repositoryData())
        return;
    QWidget* window = CommandViews::fileHistory(
        {controller, controller->gitModule(), mode, revision,
         targetReferenceOf(*controller->repositoryData()->references, target)});
    if (!window)
        return;
    // Lives beside the repository's window and closes with it.
    window->setParent(tab, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace

void FileHistory::execute(RepositoryController* controller, const FileHistoryMode& mode,
                          const std::optional<Sha>& revisionToSelect) const
{
    if (!controller || !controller->gitModule() || !controller->commitGraphCache() || !controller->repositoryData() ||
        !controller->repositoryData()->references || !controller->repositoryData()->references->headSha())
        return;
    if (!revisionToSelect) {
        openWindow(controller, mode, std::nullopt, std::nullopt);
        return;
    }
    const RepositoryReferences& references = *controller->repositoryData()->references;
    const Sha head = *references.headSha();
    std::vector<Sha> heads{head};
    for (const auto& branch : references.localBranches())
        heads.push_back(branch->sha());
    for (const auto& branch : references.remoteBranches())
        heads.push_back(branch->sha());
    QPointer<RepositoryController> target(controller);
    // The search walks history: off the GUI thread.
    CommandSupport::runInOrder<GitResult<Sha>>(
        [gitDir = controller->gitModule()->mainGitDirectory(), head, heads, wanted = *revisionToSelect,
         cache = controller->commitGraphCache()] { return BtFindRevision::find(gitDir, head, heads, wanted, cache.get()); },
        [target, mode, revisionToSelect](GitResult<Sha> found) {
            if (!target)
                return;
            if (!found.ok()) {
                target->showError(found.error());
                return;
            }
            openWindow(target, mode, revisionToSelect, found.value());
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
