/*
 * Resolves conflicted files in two stages. `execute` gathers the paths and passes them to
 * ConfirmOverwritingEdits with a continuation; that continuation calls `resolve`, which queues the
 * git work through `runGitInOrder`. Between the stages the tab is held only weakly, so a tab that
 * closes while the question is open drops the work. Without a document or a git module nothing
 * happens.
 */
#include "Commands/Files/ResolveConflictWithExistingVersion.h"

#include "Commands/CommandSupport.h"
#include "Commands/Files/ConfirmOverwritingEdits.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Conflicts/ConflictSides.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::ResolveConflictWithExistingVersion {

namespace {

void resolve(SheetHost& host, const std::vector<ChangedFile>& files, UnmergedFileVersionType version)
{
    // Looked up again rather than passed on from `execute`: the document may have changed while
    // the question was open.
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    CommandSupport::runGitInOrder(
        host,
        [module = document->gitModule(), files, version]() -> CommandSupport::Outcome {
            // All or none: a file resolved meanwhile is neither overwritten nor, for a deleted side, removed.
            for (const ChangedFile& file : files)
                if (auto conflicted = ConflictSides::stillConflicted(*module, file.path()); !conflicted.ok())
                    return conflicted;
            // Nothing is rolled back: when the second of three files fails, the first stays
            // resolved, the third is left untouched and the second's error is the outcome.
            for (const ChangedFile& file : files) {
                if (auto resolved = git::merge::resolveWithSide(*module, file, version); !resolved.ok())
                    return resolved;
            }
            return std::monostate{};
        },
        Subdomain::workingCopy, CommandSupport::always(false));
}

} // namespace

void execute(SheetHost& host, const std::vector<ChangedFile>& files, UnmergedFileVersionType version,
             const QString& side)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    QStringList paths;
    for (const ChangedFile& file : files)
        paths.append(file.path());
    ConfirmOverwritingEdits::thenResolve(host.sheetParent(), document->gitModule(), paths, side,
                                         [target = WeakSheetHost(host), files, version] {
                                             if (SheetHost* host = target.get())
                                                 resolve(*host, files, version);
                                         });
}

} // namespace krel::ResolveConflictWithExistingVersion
