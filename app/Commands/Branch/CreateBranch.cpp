#include "Commands/Branch/CreateBranch.h"

#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/CommandSupport.h"
#include "Commands/LocalChangesInputs.h"
#include "Commands/StartPoint.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Refs/RevisionPoint.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

#include <QCheckBox>

namespace krel {

namespace {

// What checking out the new branch changes besides it.
constexpr Subdomain checkoutOfNewBranchChanges{Subdomain::stashes, Subdomain::worktrees, Subdomain::checkedOutSettings,
                                               Subdomain::workingCopy};

} // namespace

void CreateBranch::execute(RepositoryController* controller, GitPointPtr revision) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !controller->document()->repositoryStatus())
        return;
    QPointer<RepositoryController> target(controller);
    StartPoint::resolve(controller, std::move(revision), [target](GitPointPtr point) {
        const std::optional<Sha> sha = StartPoint::commitOf(*point);
        if (!sha)
            return;
        auto* sheet = new CreateBranchWindowController(localChangesInputs(*target), AnyGitPoint(point), *sha);
        const auto checkedOut = [](KrelSheetController& ended) {
            return static_cast<CreateBranchWindowController&>(ended).checkoutCheckbox->isChecked();
        };
        CommandSupport::presentSheet(
            target.data(), sheet,
            CommandSupport::announcingSuccess(
                target,
                [checkedOut](KrelSheetController& ended) {
                    return checkedOut(ended)
                               ? git::checkout::switchedText(static_cast<LocalChangesSheet&>(ended).targetName())
                               : QString();
                },
                [target, sha, checkedOut](KrelSheetController& ended) {
                    if (!target)
                        return;
                    if (ended.result.kind() == KrelSheetResult::Kind::error && ended.result.error())
                        target->document()->showError(*ended.result.error());
                    Subdomain bits{Subdomain::head, Subdomain::localBranches};
                    // The head moved as well when the new branch was checked out.
                    if (checkedOut(ended))
                        bits.insert(checkoutOfNewBranchChanges);
                    CommandSupport::refresh(target, bits, RefreshSelection::of({*sha}), true);
                }));
    });
}

void CreateBranch::addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row) const
{
    if (!row.header)
        return;
    auto point = std::make_shared<const RevisionPoint>(std::make_shared<const Revision>(row.sha, *row.header));
    addCommandItem(
        menu, controller, QObject::tr("New Branch…"), true,
        [this, point](RepositoryController* target) { execute(target, point); }, QKeySequence(Qt::Key_B));
}

const std::vector<CommandDescriptor>& CreateBranch::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Create Branch…"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<CreateBranch>().execute(controller);
         }}};
    return commands;
}

} // namespace krel
