#include "Commands/Tag/CreateTag.h"

#include "Commands/CommandSupport.h"
#include "Commands/StartPoint.h"
#include "Commands/Tag/CreateTagController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void CreateTag::execute(RepositoryController* controller, GitPointPtr revision) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData())
        return;
    QPointer<RepositoryController> target(controller);
    StartPoint::resolve(controller, std::move(revision), [this, target](GitPointPtr point) {
        const RepositoryData& data = *target->document()->repositoryData();
        showCreateTagSheet(target, data.references ? data.references->tags() : QList<TagPtr>(), data.remotes,
                           std::move(point));
    });
}

void CreateTag::showCreateTagSheet(RepositoryController* controller, QList<TagPtr> tags, std::vector<RemotePtr> remotes,
                                   GitPointPtr gitPoint) const
{
    if (!controller || !controller->document()->gitModule() || !gitPoint)
        return;
    const std::optional<Sha> sha = StartPoint::commitOf(*gitPoint);
    QPointer<RepositoryController> target(controller);
    CommandSupport::presentSheet(controller,
                                 new CreateTagController(controller->document()->gitModule(), tags, std::move(remotes), std::move(gitPoint)),
                                 [target, sha](KrelSheetController& sheet) {
                                     if (!target)
                                         return;
                                     if (sheet.result.kind() == KrelSheetResult::Kind::error && sheet.result.error())
                                         target->document()->showError(*sheet.result.error());
                                     if (sha)
                                         CommandSupport::refresh(target, Subdomain::tags, RefreshSelection::of({*sha}), true);
                                 });
}

const std::vector<CommandDescriptor>& CreateTag::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Create Tag…"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<CreateTag>().execute(controller);
         }}};
    return commands;
}

} // namespace krel
