#include "Commands/Flow/GitFlow.h"

#include "Commands/CommandSupport.h"
#include "Commands/Flow/GitFlowFinishController.h"
#include "Commands/Flow/GitFlowStartController.h"
#include "Commands/Flow/GitflowInitController.h"
#include "Git/Commands/GitFlow/GitFlow.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Sheets/KrelSheetController.h"
#include "Widgets/Menus/ClearMenu.h"

#include <QMenu>
#include <QPointer>

namespace krel {

namespace {

constexpr Subdomain gitFlowSettingsBits{Subdomain::revisions, Subdomain::gitFlowSettings, Subdomain::references};
constexpr Subdomain finishedBranchBits{Subdomain::head, Subdomain::revisions, Subdomain::references,
                                       Subdomain::workingCopy};

void addGitFlowItem(QMenu* menu, RepositoryController* controller, const QString& title,
                    std::function<void(RepositoryController*)> command)
{
    QPointer<RepositoryController> target(controller);
    QObject::connect(menu->addAction(title), &QAction::triggered, menu, [target, command] {
        if (target)
            command(target);
    });
}

QList<LocalBranchPtr> localBranches(const RepositoryController& controller)
{
    const RepositoryDataPtr& data = controller.document()->repositoryData();
    return data && data->references ? data->references->localBranches() : QList<LocalBranchPtr>();
}

} // namespace

void GitFlow::initialize(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    auto* sheet = new GitflowInitController(controller->document()->gitModule(), localBranches(*controller));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain(gitFlowSettingsBits),
                                                                     RefreshSelection::keep(), CommandSupport::always(true)));
}

void GitFlow::start(RepositoryController* controller, GitFlowBranchKind kind) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData())
        return;
    auto* sheet = new GitFlowStartController(controller->document()->gitModule(), kind, localBranches(*controller));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

void GitFlow::finish(RepositoryController* controller, GitFlowBranchKind kind, LocalBranchPtr branch) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !branch)
        return;
    QPointer<RepositoryController> target(controller);
    auto* sheet = new GitFlowFinishController(controller->document()->gitModule(), kind, localBranches(*controller),
                                              std::move(branch));
    CommandSupport::presentSheet(
        controller, sheet,
        [target](KrelSheetController& ended) {
            if (!target)
                return;
            // The refresh is asked for before the error is shown.
            CommandSupport::refresh(target, Subdomain(finishedBranchBits), RefreshSelection::keep(), true);
            if (ended.result.error())
                target->document()->showError(*ended.result.error());
        });
}

void GitFlow::deinitialize(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::scheduleJob(
        controller, QStringLiteral("Deinitialize Git Flow"),
        [module = controller->document()->gitModule()](const std::shared_ptr<JobMonitor>& monitor) {
            return git::flow::deinit(*module, monitor);
        },
        [](RepositoryController* target, const CommandSupport::Outcome&, const JobMonitor&) {
            if (target)
                CommandSupport::refresh(target, Subdomain(gitFlowSettingsBits), RefreshSelection::keep(), true);
        },
        1);
}

void GitFlow::fillMenu(QMenu* menu, RepositoryController* controller) const
{
    clearMenu(menu);
    if (!controller || !controller->document()->repositoryData())
        return;
    if (!controller->document()->repositoryData()->gitFlowSettings) {
        addGitFlowItem(menu, controller, QStringLiteral("Initialize Git Flow…"),
                       [](RepositoryController* c) { shared<GitFlow>().initialize(c); });
        return;
    }
    addGitFlowItem(menu, controller, QStringLiteral("Start Feature…"),
                   [](RepositoryController* c) { shared<GitFlow>().start(c, GitFlowBranchKind::feature); });
    addGitFlowItem(menu, controller, QStringLiteral("Start Release…"),
                   [](RepositoryController* c) { shared<GitFlow>().start(c, GitFlowBranchKind::release); });
    addGitFlowItem(menu, controller, QStringLiteral("Start Hotfix…"),
                   [](RepositoryController* c) { shared<GitFlow>().start(c, GitFlowBranchKind::hotfix); });
    menu->addSeparator();
    addGitFlowItem(menu, controller, QStringLiteral("Deinitialize Git Flow"),
                   [](RepositoryController* c) { shared<GitFlow>().deinitialize(c); });
}

const std::vector<CommandDescriptor>& GitFlow::quickLaunchCommands()
{
    using Type = CommandDescriptor::ArgumentType;
    const auto starting = [](GitFlowBranchKind kind) {
        return [kind](const std::vector<std::any>&, RepositoryController* controller) {
            shared<GitFlow>().start(controller, kind);
        };
    };
    const auto finishing = [](GitFlowBranchKind kind) {
        return [kind](const std::vector<std::any>& values, RepositoryController* controller) {
            if (auto branch = CommandDescriptor::first<LocalBranch>(values))
                shared<GitFlow>().finish(controller, kind, std::move(branch));
        };
    };
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Git Flow: Initialize…"), {},
         [](const std::vector<std::any>&, RepositoryController* controller) { shared<GitFlow>().initialize(controller); }},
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

} // namespace krel
