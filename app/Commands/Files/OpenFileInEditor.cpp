#include "Commands/Files/OpenFileInEditor.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Blob/SaveBlobGitCommand.h"
#include "Models/PrivateTempDir.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/DesktopApplications.h"

namespace krel {

void OpenFileInEditor::execute(RepositoryController* controller, const Sha& sha, const QString& filepath,
                               const std::optional<QString>& application) const
{
    if (!controller || !controller->gitModule())
        return;
    const GitModulePtr module = controller->gitModule();
    CommandSupport::runInOrder<std::optional<QString>>(
        [module, sha, filepath]() -> std::optional<QString> {
            const QString folder = PrivateTempDir::uniqueFolder();
            if (folder.isEmpty())
                return std::nullopt;
            return SaveBlobGitCommand::execute(*module, sha, filepath, folder);
        },
        [application](std::optional<QString> written) {
            if (!written)
                return;
            std::optional<QString> id = application;
            if (!id) {
                if (const auto preferred = DesktopApplications::defaultFor(*written))
                    id = preferred->desktopId;
            }
            if (id)
                DesktopApplications::launch(*id, {*written});
        });
}

} // namespace krel
