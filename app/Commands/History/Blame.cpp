#include "Commands/History/Blame.h"

#include "Commands/CommandSupport.h"
#include "Commands/CommandWindowHost.h"
#include "Commands/History/FileHistory.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

namespace {

void openWindow(RepositoryController* controller, const ChangedFile& file, const std::optional<Sha>& sha,
                ReferencePtr target)
{
    if (auto* host = dynamic_cast<CommandWindowHost*>(CommandSupport::tabOf(controller)))
        host->showBlame({controller, controller->document()->gitModule(), file, sha, std::move(target)});
}

} // namespace

void Blame::execute(RepositoryController* controller, const ChangedFile& file, const std::optional<Sha>& sha) const
{
    if (!FileHistory::canSearch(controller))
        return;
    if (!sha) {
        openWindow(controller, file, std::nullopt, nullptr);
        return;
    }
    QPointer<RepositoryController> target(controller);
    FileHistory::findTargetReference(controller, *sha, [target, file, sha](ReferencePtr reference) {
        if (target)
            openWindow(target, file, sha, std::move(reference));
    });
}

const std::vector<CommandDescriptor>& Blame::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Blame…"),
         {{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             const auto* path = values.empty() ? nullptr : std::any_cast<QString>(&values.front());
             if (path)
                 shared<Blame>().execute(controller, ChangedFile(std::nullopt, *path, ChangedFile::Status::modified,
                                                                 ChangedFile::Status::none, false));
         }}};
    return commands;
}

} // namespace krel
