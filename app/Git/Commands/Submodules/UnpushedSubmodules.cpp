/*
 * Finds the submodules whose recorded commit is on no remote branch. For each path it reads the
 * commit that the parent's tree records, opens the submodule's repository in the work tree, and
 * asks that repository which remote branches contain the commit. The two lookups return their
 * errors to the caller, whereas the loop over the paths logs them and moves on.
 */
#include "Git/Commands/Submodules/UnpushedSubmodules.h"

#include "Git/Commands/Repository/Repository.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/Log.h"

#include <QDir>

namespace krel::git::submodules {

GitResult<QStringList> unpushed(const GitModule& parentGitModule, const Sha& sha, const QStringList& submodulePaths)
{
    // A path missing from the result is therefore not proof that its commit was pushed: it may
    // have failed at one of the three steps.
    QStringList unpushed;
    for (const QString& path : submodulePaths) {
        const auto commit = submoduleCommit(parentGitModule, sha, path);
        if (!commit.ok()) {
            logWarning("Cannot read the commit of submodule '" + path + "': " + commit.error().description());
            continue;
        }
        const auto module = git::repository::open(QDir(parentGitModule.workTree()).filePath(path));
        if (!module.ok()) {
            logWarning("Cannot open submodule '" + path + "': " + module.error().description());
            continue;
        }
        // Git also fails here when the submodule's repository lacks the commit, so that case is
        // logged and not reported as unpushed.
        const auto branches = remoteBranchesContaining(*module.value(), commit.value());
        if (!branches.ok()) {
            logWarning("Cannot list the remote branches of submodule '" + path + "': " + branches.error().description());
            continue;
        }
        if (branches.value().isEmpty())
            unpushed.append(path);
    }
    return unpushed;
}

GitResult<Sha> submoduleCommit(const GitModule& gitModule, const Sha& sha, const QString& path)
{
    // Splits the path so that only its parent folder is listed: `libs/vendor/engine` gives
    // directory `libs/vendor` and name `engine`. A top-level `engine` has no slash, so the
    // directory is empty and `<sha>:` names the commit's root tree.
    const qsizetype slash = path.lastIndexOf(u'/');
    QString directory = slash < 0 ? QString() : path.left(slash);
    while (directory.startsWith(u'/'))
        directory.remove(0, 1);
    while (directory.endsWith(u'/'))
        directory.chop(1);
    const QString name = path.mid(slash + 1);
    // NUL-ended records and unquoted paths: names with spaces, tabs or non-ASCII letters match.
    const auto response = runInModule(gitModule,
                                      {QStringLiteral("-c"), QStringLiteral("core.quotepath=false"),
                                       QStringLiteral("ls-tree"), QStringLiteral("-z"),
                                       QStringLiteral("--format=%(objecttype)%x20%(objectname)%x09%(path)"),
                                       sha.hexString() + u':' + directory},
                                      {.out = StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    // A matching record reads `commit <id>`, a tab, then `engine`. The type `commit` marks a
    // submodule entry, so a file or folder of the same name is passed over. The empty piece after
    // the last NUL has no space and is skipped too.
    for (const QByteArray& record : response.value().stdoutData.split('\0')) {
        const qsizetype space = record.indexOf(' ');
        const qsizetype tab = record.indexOf('\t');
        // The first tab ends the id, so further tabs belong to the name.
        if (space < 0 || tab < space || record.first(space) != QByteArrayView("commit") ||
            QString::fromUtf8(record.sliced(tab + 1)) != name)
            continue;
        const QByteArrayView id = record.sliced(space + 1, tab - space - 1);
        if (const auto commit = Sha::fromString(id))
            return *commit;
        return ResultError(ResultError::Kind::parseError,
                                 "Failed to parse SHA in '" + QString::fromUtf8(record.sliced(space + 1)) + "'");
    }
    return ResultError(ResultError::Kind::notFound);
}

GitResult<QStringList> remoteBranchesContaining(const GitModule& gitModule, const Sha& sha)
{
    // Consults the remote-tracking branches already in the repository without contacting the
    // remote, so the answer is as fresh as the last fetch or push.
    const auto response = runInModule(gitModule, {QStringLiteral("branch"), QStringLiteral("--list"),
                                                  QStringLiteral("--remotes"), QStringLiteral("--contains"),
                                                  sha.hexString()});
    if (!response.ok())
        return response.error();
    QStringList branches;
    // Git indents the names, hence the trimming. No lines means an empty list, which `unpushed`
    // takes as not pushed.
    for (const QString& line : response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts))
        if (const QString branch = line.trimmed(); !branch.isEmpty())
            branches.append(branch);
    return branches;
}

} // namespace krel::git::submodules
