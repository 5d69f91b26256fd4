/*
 * Makes the lists of descriptors the palette offers, each a title, its arguments and a closure
 * that runs on the host tab. `collect` joins the static lists of the command classes with the ones
 * built here, chooses git-flow and LFS entries from the repository's data and sorts the whole;
 * `customCommands` does the same with the global and the repository's own custom commands. The
 * closures receive the chosen values as `std::any` and the host only when they run, so they look
 * up tab, module and value again at that point and do nothing when one is lacking.
 */
#include "QuickLaunch/Providers/QuickLaunchCommands.h"

#include "Benchmark/ShowRepositoryBenchmark.h"
#include "Commands/Branch/CreateBranch.h"
#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/Branch/Merge/MergeBranch.h"
#include "Commands/Branch/Merge/Rebase.h"
#include "Commands/Branch/Removal/RemoveLocalBranch.h"
#include "Commands/Branch/RenameLocalBranch.h"
#include "Commands/Checkout/CheckoutBranch.h"
#include "Commands/CommandSupport.h"
#include "Commands/Files/RevealRepositoryInFinder.h"
#include "Commands/Flow/GitFlow.h"
#include "Commands/History/Blame.h"
#include "Commands/History/FileHistory.h"
#include "Commands/Lfs/LfsLock.h"
#include "Commands/Lfs/LfsUnlock.h"
#include "Commands/Patch/ApplyPatch.h"
#include "Commands/Remote/Fetch.h"
#include "Commands/Remote/Pull.h"
#include "Commands/Remote/Push/CreatePullRequestCommand.h"
#include "Commands/Remote/Push/Push.h"
#include "Commands/Reset/Bisect.h"
#include "Commands/Stash/SaveStash.h"
#include "Commands/Tag/CreateTag.h"
#include "Commands/Tag/RemoveTag.h"
#include "Commands/Tools/OpenRepositoryInTerminal.h"
#include "Commands/Windows/ShowRepositorySettings.h"
#include "CustomCommands/RunCustomCommand.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Remotes/Remote.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "QuickLaunch/Providers/CommandProviderItem.h"
#include "RepositoryManager/RescanRepositoriesSheetController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Statistics/Overview/RepositoryOverviewWindow.h"
#include "Statistics/StatisticsWindow.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"
#include "Window/WindowManager.h"

#include <algorithm>

using namespace krel;

namespace krel::QuickLaunchCommands {

namespace {

using Type = CommandDescriptor::ArgumentType;
using Values = std::vector<std::any>;

const QString benchmarkName = QStringLiteral("Benchmark…");
// Completed by the remote's name and a closing quote: a remote named origin gives "Create Pull
// Request on 'origin'…".
const QString pullRequestPrefix = QStringLiteral("Create Pull Request on '");

// The sort is stable, so entries of one name keep the order in which they were appended. Names
// compare by character code, not by locale: "Zoom" comes before "apply".
void sortByName(std::vector<CommandDescriptor>& descriptors)
{
    std::stable_sort(descriptors.begin(), descriptors.end(),
                     [](const CommandDescriptor& a, const CommandDescriptor& b) { return a.name < b.name; });
}

void append(std::vector<CommandDescriptor>& list, const std::vector<CommandDescriptor>& more)
{
    // Copies, because several sources are static lists that the next call reads again.
    list.insert(list.end(), more.begin(), more.end());
}

// The repository view of the tab a palette entry runs on; the palette's own entries (the
// statistics, the treemap, custom commands) act on the view.
RepositoryController* viewOf(SheetHost& host)
{
    // Null for a host that is not a window tab. The result must be tested before use, as the
    // benchmark entry and `runCustomCommand` do.
    auto* tab = dynamic_cast<KrelWindowController*>(&host);
    return tab ? tab->repositoryController() : nullptr;
}

// Runs the window action `name` on the window of the tab.
CommandDescriptor windowAction(const QString& title, const char* name)
{
    // The closure keeps the bare pointer, so `name` must live as long as the descriptor; the
    // callers pass string literals. The action is looked up when the entry runs, on the window the
    // tab has then.
    return {title, {}, [name](const Values&, SheetHost& host) {
                auto* tab = dynamic_cast<KrelWindowController*>(&host);
                if (tab && tab->mainWindow())
                    tab->mainWindow()->actions()->action(QString::fromLatin1(name))->trigger();
            }};
}

// The commands whose windows and sheets open from the window rather than from a command class.
const std::vector<CommandDescriptor>& windowCommands()
{
    // Built on the first call and shared by all later ones, so no closure here may capture a tab
    // or a repository: each works on the host it is handed.
    static const std::vector<CommandDescriptor> commands{
        windowAction(QStringLiteral("Accounts…"), "showAccountsSheet"),
        windowAction(QStringLiteral("SSH Keys…"), "showConfigureSshKeysSheet"),
        {benchmarkName, {}, [](const Values&, SheetHost& host) {
             RepositoryController* controller = viewOf(host);
             if (controller && controller->document()->gitModule())
                 ShowRepositoryBenchmark::execute(controller);
         }},
        {QStringLiteral("Repository Statistics…"), {}, [](const Values&, SheetHost& host) {
             if (host.gitModule())
                 StatisticsWindow::open(host.sheetParent(), host.gitModule());
         }},
        {QStringLiteral("Repository Treemap…"), {}, [](const Values&, SheetHost& host) {
             auto* tab = dynamic_cast<KrelWindowController*>(&host);
             if (tab && host.gitModule())
                 RepositoryOverviewWindow::open(tab->repositoryController(), host.gitModule(), tab);
         }},
        {QStringLiteral("Rescan repositories…"), {}, [](const Values&, SheetHost& host) {
             QWidget* tab = host.sheetParent();
             // Tested before the sheet is created, so that none is made with no widget to show it
             // on.
             if (!tab)
                 return;
             RepositoryList& list = RepositoryList::shared();
             auto* sheet = new RescanRepositoriesSheetController(list);
             // Connected before the sheet is shown, so its end can't be missed. The list is the
             // receiver as well, which ties the connection, and the reference the lambda captured,
             // to the list's lifetime.
             QObject::connect(sheet, &KrelSheetController::sheetEnded, &list, [&list] { list.postDataUpdated(); });
             sheet->showSheet(tab);
         }},
    };
    return commands;
}

// Apart from `windowCommands` because `collect` returns this list alone when there is no
// repository, and otherwise adds it to the rest.
const std::vector<CommandDescriptor>& switchWorkspaceCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Switch Workspace"), {{QStringLiteral("workspace"), Type::workspace, {}}},
         [](const Values& values, SheetHost& host) {
             // The pointer form of `any_cast` gives null for a value of another type instead of
             // throwing, so the test below covers a missing and a mismatched value alike.
             const auto* choice = values.empty() ? nullptr : std::any_cast<WorkspaceChoice>(&values.front());
             const auto* tab = dynamic_cast<const KrelWindowController*>(&host);
             WindowManager* windows = tab ? tab->windowManager() : nullptr;
             if (!choice || !windows)
                 return;
             // By its place: two workspaces may share a name. One renamed or moved since is left alone.
             const auto& workspaces = windows->session.workspaces;
             // The index dates from when the choices were listed, so it is checked against the
             // list as it is now. With A, B, A the choice of index 2 and name A switches to the
             // third; once a workspace has been removed, 2 is out of range and nothing happens.
             if (choice->index >= 0 && choice->index < workspaces.size() && workspaces[choice->index].name == choice->name)
                 windows->switchWorkspace(choice->index);
         }},
    };
    return commands;
}

// One remote of another kind than Bitbucket is enough: a repository with a Bitbucket remote and a
// second one elsewhere gets the lock commands. With no remotes `any_of` is false, so they are left
// out.
bool offersLfsLocks(const RepositoryData& data)
{
    return data.gitLfsInitialized && std::any_of(data.remotes.begin(), data.remotes.end(), [](const auto& remote) {
               return remote->repositoryUrl().remoteType() != RemoteType::Bitbucket;
           });
}

// The common end of the custom-command closures, which differ only in the parameter they pass. It
// accepts a null controller, so they can hand over the result of `viewOf` untested.
void runCustomCommand(RepositoryController* controller, const CustomCommandPtr& command,
                      CustomCommandEnvironment::Parameter parameter)
{
    if (!controller || !controller->document()->gitModule())
        return;
    RunCustomCommand::execute(CommandSupport::hostOf(controller), command,
                              CustomCommandEnvironment(controller->document()->gitModule(), {std::move(parameter)}));
}

// Reduces the kinds a custom command accepts to the one argument type the palette asks for. The
// order of the tests decides mixed cases: local and remote give `branch`, all three give
// `reference`, while local and tag give `localBranch`, so tags are not offered there.
std::optional<Type> referenceArgumentType(const std::vector<CustomCommand::ReferenceTarget>& targets)
{
    const auto has = [&](CustomCommand::ReferenceTarget kind) {
        return std::find(targets.begin(), targets.end(), kind) != targets.end();
    };
    const bool local = has(CustomCommand::ReferenceTarget::localBranch);
    const bool remote = has(CustomCommand::ReferenceTarget::remoteBranch);
    const bool tag = has(CustomCommand::ReferenceTarget::tag);
    if (local && remote)
        return tag ? Type::reference : Type::branch;
    if (local)
        return Type::localBranch;
    if (remote)
        return Type::remoteBranch;
    if (tag)
        return Type::tag;
    // No known kind in the list, or an empty list: the caller then makes no entry.
    return std::nullopt;
}

// The argument's name as shown for a custom command. Only the types `referenceArgumentType` can
// return have one; a type added there needs a case here, or its name is an empty string.
QString displayName(Type type)
{
    switch (type) {
    case Type::reference:
        return QStringLiteral("reference");
    case Type::tag:
        return QStringLiteral("tag");
    case Type::branch:
        return QStringLiteral("branch");
    case Type::localBranch:
        return QStringLiteral("local branch");
    case Type::remoteBranch:
        return QStringLiteral("remote branch");
    default:
        return {};
    }
}

} // namespace

std::vector<CommandDescriptor> collect(const RepositoryData* data)
{
    // Switching workspaces needs no repository: a repository-manager tab offers it too.
    if (!data)
        return switchWorkspaceCommands();
    std::vector<CommandDescriptor> commands;
    // Pointers, so each list is copied once, into `commands`. The order written here matters only
    // between entries of the same name, since the result is sorted at the end.
    for (const auto* list :
         {&ApplyPatch::quickLaunchCommands(), &FastForward::quickLaunchCommands(), &Bisect::quickLaunchCommands(),
          &CreateBranch::quickLaunchCommands(), &CreateTag::quickLaunchCommands(), &CheckoutBranch::quickLaunchCommands(),
          &MergeBranch::quickLaunchCommands(), &Rebase::quickLaunchCommands(), &Blame::quickLaunchCommands(),
          &FileHistory::quickLaunchCommands(), &SaveStash::quickLaunchCommands(), &Fetch::quickLaunchCommands(),
          &Pull::quickLaunchCommands(), &Push::quickLaunchCommands(), &RemoveLocalBranch::quickLaunchCommands(),
          &RemoveTag::quickLaunchCommands(), &RenameLocalBranch::quickLaunchCommands(),
          &ShowRepositorySettings::quickLaunchCommands(), &OpenRepositoryInTerminal::quickLaunchCommands(),
          &RevealRepositoryInFinder::quickLaunchCommands(), &windowCommands()})
        append(commands, *list);
    // Made anew on each call, unlike the static lists, because the remotes belong to the data
    // passed in.
    append(commands, pullRequestDescriptors(data->remotes));
    // The first git-flow entry initialises; the others need git-flow set up.
    const std::vector<CommandDescriptor>& flow = GitFlow::quickLaunchCommands();
    // With settings the entries from index 1 on are added, without them index 0 alone. This relies
    // on the list never being empty and on the initialising entry staying first.
    if (data->gitFlowSettings)
        commands.insert(commands.end(), flow.begin() + 1, flow.end());
    else
        commands.push_back(flow.front());
    if (offersLfsLocks(*data)) {
        append(commands, LfsLock::quickLaunchCommands());
        append(commands, LfsUnlock::quickLaunchCommands());
    }
    append(commands, switchWorkspaceCommands());
    sortByName(commands);
    return commands;
}

std::vector<CommandDescriptor> customCommands(const RepositoryData* data)
{
    // Without a repository even the global commands are left out: `runCustomCommand` does nothing
    // when there is no git module.
    if (!data)
        return {};
    // Global commands go in first, and the stable sort keeps them ahead of a repository command of
    // the same name.
    std::vector<CommandDescriptor> commands = customCommandDescriptors(CustomCommandManager::shared().customCommands);
    append(commands, customCommandDescriptors(data->customCommands));
    sortByName(commands);
    return commands;
}

// Turns each command's target into the argument the palette must ask for. The closures capture the
// command pointer itself, not a place in `commands`, so the list may change after this returns.
std::vector<CommandDescriptor> customCommandDescriptors(const CustomCommands& commands)
{
    std::vector<CommandDescriptor> descriptors;
    for (const CustomCommandPtr& command : commands) {
        if (command->isFromNewerVersion())
            continue;
        switch (command->target) {
        case CustomCommand::Target::repository:
            descriptors.push_back({command->name, {}, [command](const Values&, SheetHost& host) {
                                       RepositoryController* controller = viewOf(host);
                                       // A repository command asks for nothing, so a dummy fills
                                       // the parameter the environment is built with.
                                       runCustomCommand(controller, command, CustomCommandEnvironment::Parameter::dummy());
                                   }});
            break;
        case CustomCommand::Target::file:
            descriptors.push_back({command->name,
                                   {{QStringLiteral("file"), Type::repositoryFile, {}}},
                                   [command](const Values& values, SheetHost& host) {
                                       RepositoryController* controller = viewOf(host);
                                       // The value must hold a `QString` path. With no value, or
                                       // one of another type, the pointer is null and the command
                                       // is not run.
                                       const auto* path = values.empty() ? nullptr : std::any_cast<QString>(&values.front());
                                       if (path)
                                           runCustomCommand(controller, command,
                                                            CustomCommandEnvironment::Parameter::repositoryFile(*path));
                                   }});
            break;
        case CustomCommand::Target::reference: {
            // A command may have no list of reference kinds at all; that counts the same as a list
            // naming none of the three.
            const std::optional<Type> type =
                command->referenceTargets ? referenceArgumentType(*command->referenceTargets) : std::nullopt;
            // Leaves the switch, not the loop: this command gets no entry and the next one is
            // looked at.
            if (!type)
                break;
            descriptors.push_back({command->name,
                                   {{displayName(*type), *type, {}}},
                                   [command](const Values& values, SheetHost& host) {
                                       RepositoryController* controller = viewOf(host);
                                       // Read as the base type `Reference`, so one closure serves
                                       // whichever of the five argument types was picked above.
                                       if (auto reference = CommandDescriptor::first<Reference>(values))
                                           runCustomCommand(controller, command,
                                                            CustomCommandEnvironment::Parameter::ofReference(reference));
                                   }});
            break;
        }
        // These get no entry. They are named instead of caught by a `default`, so that a compiler
        // warning about unhandled enumerators can point here when a target is added.
        case CustomCommand::Target::revision:
        case CustomCommand::Target::submodule:
            break;
        }
    }
    return descriptors;
}

// One entry per remote, in the order of `remotes`. Each closure shares ownership of its remote,
// which therefore stays valid even if the repository's data is replaced while the palette is open.
std::vector<CommandDescriptor> pullRequestDescriptors(const std::vector<std::shared_ptr<const Remote>>& remotes)
{
    std::vector<CommandDescriptor> descriptors;
    for (const auto& remote : remotes) {
        // The remote also travels as the argument's tag, which makes `ReferenceCommandProvider`
        // list only that remote's branches. The provider casts the tag to exactly
        // `std::shared_ptr<const Remote>`; storing another pointer type would silently list all
        // branches.
        descriptors.push_back({pullRequestPrefix + remote->name() + QStringLiteral("'…"),
                               {{QStringLiteral("branch"), Type::branch, remote}},
                               [remote](const Values& values, SheetHost& host) {
                                   // The argument type `branch` admits local and remote branches,
                                   // so the value is read as their common base and told apart by
                                   // the casts that follow.
                                   const auto chosen = CommandDescriptor::first<Branch>(values);
                                   // A branch of the remote is there already: nothing to push.
                                   if (const auto onRemote = std::dynamic_pointer_cast<const RemoteBranch>(chosen)) {
                                       CreatePullRequestCommand::openInBrowser(
                                           CreatePullRequestCommand::pageUrl(*remote, onRemote->shortName()));
                                       return;
                                   }
                                   // Null when nothing was chosen; the test below covers that
                                   // together with a host that has no document, no module or no
                                   // data yet.
                                   auto branch = std::dynamic_pointer_cast<const LocalBranch>(chosen);
                                   const RepositoryDocument* document = host.repositoryDocument();
                                   if (branch && document && document->gitModule() && document->repositoryData())
                                       CreatePullRequestCommand::execute(host, std::move(branch), remote);
                               }});
    }
    return descriptors;
}

} // namespace krel::QuickLaunchCommands
