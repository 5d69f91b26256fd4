/*
 * Opens a blame window for a file through the host. Without a revision the window opens at once;
 * with one, FileHistory first searches for a reference that holds it, and the window opens from
 * that search's callback.
 */
#include "Commands/History/Blame.h"

#include "Commands/CommandSupport.h"
#include "Commands/CommandWindowHost.h"
#include "Commands/History/FileHistory.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::Blame {

namespace {

void openBlameWindow(SheetHost& host, const ChangedFile& file, const std::optional<Sha>& sha, ReferencePtr target)
{
    // A host that offers no command windows is passed over silently. The document is used
    // unchecked, because both paths here have already made sure that it exists.
    if (auto* windows = dynamic_cast<CommandWindowHost*>(&host))
        windows->showBlame({host.repositoryDocument()->gitModule(), file, sha, std::move(target)});
}

} // namespace

void execute(SheetHost& host, const ChangedFile& file, const std::optional<Sha>& sha)
{
    if (!FileHistory::canSearch(host))
        return;
    if (!sha) {
        openBlameWindow(host, file, std::nullopt, nullptr);
        return;
    }
    FileHistory::findTargetReference(host, *sha, [file, sha](SheetHost& host, ReferencePtr reference) {
        openBlameWindow(host, file, sha, std::move(reference));
    });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Blame…"),
         {{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             // The pointer form of any_cast gives null for a value of another type instead of
             // throwing.
             const auto* path = values.empty() ? nullptr : std::any_cast<QString>(&values.front());
             if (path)
                 execute(host,
                         ChangedFile(std::nullopt, *path, ChangedFile::Status::modified, ChangedFile::Status::none, false));
         }}};
    return commands;
}

} // namespace krel::Blame
