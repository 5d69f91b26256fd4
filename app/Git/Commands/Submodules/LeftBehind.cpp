/*
 * Works out what a submodule would lose when it is moved to the commit recorded in the parent's
 * index, without changing anything. Both entry points share one helper: it reads the recorded id
 * from the parent, opens the submodule's own repository and describes the planned step to
 * loss::of. An update can end early with no loss, while a discard is put to loss::of whenever the
 * repository opens.
 */
#include "Git/Commands/Submodules/LeftBehind.h"
#include "Git/Repository/LiteralPathspecs.h"

#include "Git/Commands/Repository/Repository.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>

namespace krel::git::submodules {

namespace {

// What moving the submodule at `path` to the commit the parent's index records loses; with
// `discarding`, its uncommitted changes and untracked files go too.
GitResult<loss::Loss> lossOfCheckingOutRecorded(const GitModule& parent, const QString& path, bool discarding)
{
    const QString folder = QDir(parent.workTree()).filePath(path);
    // An uninitialised submodule's folder is no repository: git would answer for the parent.
    if (!QDir(folder).exists(QStringLiteral(".git")))
        return loss::Loss();
    // The output looks like "160000 <id> 0<tab>path", so field 1 between spaces is the id. A path
    // the index does not hold gives no output and an empty target.
    const auto recorded = runInModule(parent, literalPathspecs({QStringLiteral("ls-files"), QStringLiteral("-s"), QStringLiteral("--"), path}));
    if (!recorded.ok())
        return recorded.error();
    const QString target = recorded.value().stdoutText.section(u' ', 1, 1);
    const auto submodule = repository::open(folder);
    if (!submodule.ok())
        return submodule.error();
    // This comes before the comparison with HEAD because uncommitted files can be lost even when
    // the submodule already sits at the recorded commit.
    if (discarding)
        return loss::of(*submodule.value(), {.kind = loss::StepKind::discardSubmoduleChanges,
                                             .releasedCommits = {QStringLiteral("HEAD")},
                                             .newTips = target.isEmpty() ? QStringList() : QStringList{target},
                                             .discardsUncommitted = true,
                                             .deletedWorkTree = submodule.value()->workTree()});
    const auto head = runInModule(*submodule.value(), {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                                       QStringLiteral("-q"), QStringLiteral("HEAD")});
    // The quiet verify fails when HEAD names no commit yet, and then there are no commits to leave
    // behind.
    if (!head.ok() || target.isEmpty() || head.value().stdoutText.trimmed() == target)
        return loss::Loss();
    return loss::of(*submodule.value(), {.kind = loss::StepKind::updateSubmodule,
                                         .releasedCommits = {QStringLiteral("HEAD")},
                                         .newTips = {target}});
}

} // namespace

GitResult<loss::Loss> lossOfUpdate(const GitModule& parent, const QString& path)
{
    return lossOfCheckingOutRecorded(parent, path, false);
}

GitResult<loss::Loss> lossOfDiscard(const GitModule& parent, const QString& path)
{
    return lossOfCheckingOutRecorded(parent, path, true);
}

} // namespace krel::git::submodules
