/*
 * Asks once for all chosen submodules, then discards their changes in a single job. What would be
 * lost is gathered per submodule and merged into one alert, and the discard runs only as the
 * callback of that question. Because the answer comes later, the callbacks hold weak references to
 * the host and the staging slot and look the host up again before using it.
 */
#include "Commands/Submodule/DiscardSubmoduleChanges.h"

#include "Commands/CommandSupport.h"
#include "Commands/StagingSlot.h"
#include "Git/Commands/Submodules/LeftBehind.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/LossConfirmation.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QFileInfo>

namespace krel::DiscardSubmoduleChanges {

namespace {

// Each submodule's changes and untracked files go, and it goes back to its recorded commit: what
// only its checked-out commit reached is lost too.
GitResult<std::optional<LossConfirmation::Alert>> lossOf(const GitModule& parent, const QStringList& paths, const QString& what)
{
    // Sums the losses of all submodules so that one alert covers them. If a single one cannot be
    // assessed, the whole answer is that error, not a partial list.
    git::loss::Loss lost;
    for (const QString& path : paths) {
        const auto loss = git::submodules::lossOfDiscard(parent, path);
        if (!loss.ok())
            return loss.error();
        // Prefixes each file with its submodule's path, so equal names in different submodules
        // stay apart: "a.txt" in "libs/foo" is listed as "libs/foo/a.txt".
        const auto under = [&](const QStringList& files) {
            QStringList named;
            for (const QString& file : files)
                named << path + "/" + file;
            return named;
        };
        lost.commits.insert(lost.commits.end(), loss.value().commits.begin(), loss.value().commits.end());
        lost.changedFiles << under(loss.value().changedFiles);
        lost.deletedFiles << under(loss.value().deletedFiles);
    }
    return LossConfirmation::alertFor(lost, {.kind = git::loss::StepKind::discardSubmoduleChanges},
                                      {"Discarding the changes in " + what, QObject::tr("Discard Anyway"), {}, {},
                                       QObject::tr("Discarding checks out the commit the repository records.")});
}

} // namespace

void execute(StagingSlot* slot, SheetHost& host, const QStringList& submodulePaths)
{
    QStringList paths = submodulePaths;
    // Has to come before the count is taken. The same path given twice would otherwise be
    // announced as "2 submodules" and discarded twice; now it gets the wording for one.
    paths.removeDuplicates();
    if (paths.isEmpty() || !host.repositoryDocument() || !host.repositoryDocument()->gitModule())
        return;
    const bool one = paths.size() == 1;
    const QString message = one ? "Do you want to discard all changes in submodule '" + QFileInfo(paths.first()).fileName() + "'?"
                                : "Do you want to discard all changes in " + QString::number(paths.size()) + " submodules?";
    // For "libs/foo" the question names just "foo", while this text, used for the loss alert,
    // gives the whole path.
    const QString what = one ? "submodule '" + paths.first() + "'" : QString::number(paths.size()) + " submodules";
    // The slot may be destroyed while the question is open; the QPointer then turns null instead
    // of dangling.
    QPointer<StagingSlot> staging(slot);
    WeakSheetHost target(host);
    const auto discard = [staging, target, paths] {
        SheetHost* host = target.get();
        if (!host)
            return;
        StagingSlot::runDiscard(
            staging, *host, QStringLiteral("Discard Submodules"),
            [module = host->repositoryDocument()->gitModule(), paths](const std::shared_ptr<JobMonitor>& monitor) -> CommandSupport::Outcome {
                for (const QString& path : paths) {
                    // Cancellation takes effect between two submodules. Those already done stay
                    // discarded, since nothing here restores them.
                    if (monitor->isCanceled())
                        return ResultError(ResultError::Kind::canceled);
                    // The first failure ends the job with its error, leaving the submodules after
                    // it untouched.
                    if (auto reset = git::submodules::discardChanges(*module, path); !reset.ok())
                        return reset;
                }
                return std::monostate{};
            },
            Subdomain::workingCopy);
    };
    // The assessment captures the module's shared pointer by value, so the reference passed to
    // lossOf() stays valid whenever it is called.
    LossConfirmation::askEvenIfNothingLost(
        host.sheetParent(),
        {{{.kind = git::loss::StepKind::discardSubmoduleChanges}},
         [module = host.repositoryDocument()->gitModule(), paths, what] { return lossOf(*module, paths, what); }},
        {QStringLiteral("discardSubmodulesAlert"), message, QObject::tr("All uncommitted changes will be lost"),
         one ? QObject::tr("Discard") : QObject::tr("Discard All")},
        discard, [target](const ResultError& error) {
            if (SheetHost* host = target.get())
                host->repositoryDocument()->showError(error);
        });
}

} // namespace krel::DiscardSubmoduleChanges
