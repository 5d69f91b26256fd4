/*
 * Runs the git-flow commands for a tab, from the submenu and from quick launch alike. Initialize,
 * start and finish each build a sheet from the git module and the local branches and present it;
 * deinitialize needs no input and goes straight to a job. Each command checks the document again
 * when it runs, as the tab may have changed since the menu was filled. Afterwards each asks for a
 * refresh of the parts of the repository it can have changed.
 */
#include "Commands/Flow/GitFlow.h"

#include "Commands/CommandSupport.h"
#include "Commands/Flow/GitFlowFinishController.h"
#include "Commands/Flow/GitFlowStartController.h"
#include "Commands/Flow/GitflowInitController.h"
#include "Git/Commands/GitFlow/GitFlow.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "Widgets/Menus/ClearMenu.h"

#include <QMenu>

namespace krel::GitFlow {

namespace {

// Setting git-flow up can create the development branch, so references and revisions are read
// again along with the settings.
constexpr Subdomain gitFlowSettingsBits{Subdomain::revisions, Subdomain::gitFlowSettings, Subdomain::references};
// Finishing merges, may tag and delete branches and can switch the checked-out one, hence the head
// and the working copy too.
constexpr Subdomain finishedBranchBits{Subdomain::head, Subdomain::revisions, Subdomain::references,
                                       Subdomain::workingCopy};

// The menu is the connection's context, so the connection ends with the menu; the tab is held
// weakly, as the menu may outlive it.
void addGitFlowItem(QMenu* menu, SheetHost& host, const QString& title, std::function<void(SheetHost&)> command)
{
    QObject::connect(menu->addAction(title), &QAction::triggered, menu, [target = WeakSheetHost(host), command] {
        if (SheetHost* host = target.get())
            command(*host);
    });
}

// Empty until the references are loaded; the sheets then have no branches to offer.
QList<LocalBranchPtr> gitFlowLocalBranches(const RepositoryDocument& document)
{
    const RepositoryDataPtr& data = document.repositoryData();
    return data && data->references ? data->references->localBranches() : QList<LocalBranchPtr>();
}

} // namespace

void initialize(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    auto* sheet = new GitflowInitController(document->gitModule(), gitFlowLocalBranches(*document));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, Subdomain(gitFlowSettingsBits),
                                                                     RefreshSelection::keep(), CommandSupport::always(true)));
}

// Requires the loaded repository data, which `initialize` does not: a start point has to be picked
// from the branches.
void start(SheetHost& host, GitFlowBranchKind kind)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData())
        return;
    auto* sheet = new GitFlowStartController(document->gitModule(), kind, gitFlowLocalBranches(*document));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

// `branch` is the one preselected in the sheet, not a fixed choice; a null one is refused.
void finish(SheetHost& host, GitFlowBranchKind kind, LocalBranchPtr branch)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData() || !branch)
        return;
    auto* sheet = new GitFlowFinishController(document->gitModule(), kind, gitFlowLocalBranches(*document),
                                              std::move(branch));
    CommandSupport::presentSheet(host, sheet, [target = WeakSheetHost(host)](KrelSheetController& ended) {
        SheetHost* host = target.get();
        if (!host)
            return;
        // The refresh is asked for before the error is shown.
        CommandSupport::refresh(*host, Subdomain(finishedBranchBits), RefreshSelection::keep(), true);
        if (ended.result.error())
            host->repositoryDocument()->showError(*ended.result.error());
    });
}

void deinitialize(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    CommandSupport::scheduleJob(
        host, QStringLiteral("Deinitialize Git Flow"),
        [module = document->gitModule()](const std::shared_ptr<JobMonitor>& monitor) {
            return git::flow::deinit(*module, monitor);
        },
        [](SheetHost* target, const CommandSupport::Outcome&, const JobMonitor&) {
            // `target` can be null: the tab may have closed while the job ran.
            if (target)
                CommandSupport::refresh(*target, Subdomain(gitFlowSettingsBits), RefreshSelection::keep(), true);
        },
        1);
}

// Refilled from scratch each time, so the items follow the current settings. Without loaded data
// the menu stays empty.
void fillMenu(QMenu* menu, SheetHost& host)
{
    clearMenu(menu);
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->repositoryData())
        return;
    if (!document->repositoryData()->gitFlowSettings) {
        addGitFlowItem(menu, host, QStringLiteral("Initialize Git Flow…"), initialize);
        return;
    }
    addGitFlowItem(menu, host, QStringLiteral("Start Feature…"),
                   [](SheetHost& host) { start(host, GitFlowBranchKind::feature); });
    addGitFlowItem(menu, host, QStringLiteral("Start Release…"),
                   [](SheetHost& host) { start(host, GitFlowBranchKind::release); });
    addGitFlowItem(menu, host, QStringLiteral("Start Hotfix…"),
                   [](SheetHost& host) { start(host, GitFlowBranchKind::hotfix); });
    menu->addSeparator();
    addGitFlowItem(menu, host, QStringLiteral("Deinitialize Git Flow"), deinitialize);
}

// The list is built once, on the first call, and shared by later ones; it holds nothing of a
// particular tab, and each action gets its host when it runs.
const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    using Type = CommandDescriptor::ArgumentType;
    // The action captures `kind` by value, because it is kept in the static list and runs long
    // after this call has returned.
    const auto starting = [](GitFlowBranchKind kind) {
        return [kind](const std::vector<std::any>&, SheetHost& host) {
            start(host, kind);
        };
    };
    // The branch comes as an argument; when the values hold no local branch, nothing happens.
    const auto finishing = [](GitFlowBranchKind kind) {
        return [kind](const std::vector<std::any>& values, SheetHost& host) {
            if (auto branch = CommandDescriptor::first<LocalBranch>(values))
                finish(host, kind, std::move(branch));
        };
    };
    // The argument type and the kind given to `finishing` have to agree: the sheet lists only
    // branches with its kind's prefix, so a release branch handed to the feature sheet would not
    // be found in its list.
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Git Flow: Initialize…"), {},
         [](const std::vector<std::any>&, SheetHost& host) {
             initialize(host);
         }},
        {QStringLiteral("Git Flow: Start Feature…"), {}, starting(GitFlowBranchKind::feature)},
        {QStringLiteral("Git Flow: Start Release…"), {}, starting(GitFlowBranchKind::release)},
        {QStringLiteral("Git Flow: Start Hotfix…"), {}, starting(GitFlowBranchKind::hotfix)},
        {QStringLiteral("Git Flow: Finish Feature…"), {{QStringLiteral("feature to finish"), Type::gitflowFeature, {}}},
         finishing(GitFlowBranchKind::feature)},
        {QStringLiteral("Git Flow: Finish Release…"), {{QStringLiteral("release to finish"), Type::gitflowRelease, {}}},
         finishing(GitFlowBranchKind::release)},
        {QStringLiteral("Git Flow: Finish Hotfix…"), {{QStringLiteral("hotfix to finish"), Type::gitflowHotfix, {}}},
         finishing(GitFlowBranchKind::hotfix)},
    };
    return commands;
}

} // namespace krel::GitFlow
