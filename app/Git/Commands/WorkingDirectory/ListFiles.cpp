/*
 * Answers questions about paths by running ls-files or diff and splitting the output in
 * listedPaths(). The queries about uncommitted files and about paths only in a target first
 * resolve HEAD through headOrEmptyTree(), so they also work before the first commit; an error
 * there is returned before any diff runs.
 */
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"

#include "Git/Commands/AmendBase.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::workingDirectory {

namespace {

// NUL-separated: git quotes names with tabs, quotes or line ends even without core.quotepath.
GitResult<QStringList> listedPaths(const GitModule& gitModule, const QStringList& arguments)
{
    const auto response = runInModule(gitModule, arguments, {.out = StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    QStringList paths;
    for (const QByteArray& path : response.value().stdoutData.split('\0'))
        if (!path.isEmpty())
            paths.append(QString::fromUtf8(path));
    return paths;
}

// What the working tree is compared with: HEAD, or nothing at all while HEAD is unborn.
GitResult<QString> headOrEmptyTree(const GitModule& gitModule)
{
    // The ^{commit} suffix makes git accept HEAD only if it leads to a commit.
    return revisions::revisionOrEmptyTree(gitModule, QStringLiteral("HEAD^{commit}"));
}

GitResult<QStringList> filesDifferingFromTree(const GitModule& gitModule, const QString& treeIsh)
{
    // With one tree given, diff compares it with the work tree, so staged and unstaged changes
    // both show and untracked files do not. --no-renames lists a rename from "a" to "b" as both
    // paths.
    return listedPaths(gitModule, {QStringLiteral("diff"), treeIsh, QStringLiteral("--name-only"),
                                   QStringLiteral("--no-renames"), QStringLiteral("-z"), QStringLiteral("--")});
}

} // namespace

GitResult<QStringList> trackedFiles(const GitModule& gitModule)
{
    return listedPaths(gitModule, {QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("ls-files"),
                                   QStringLiteral("--cached"), QStringLiteral("-z")});
}

GitResult<QStringList> uncommittedFiles(const GitModule& gitModule)
{
    const auto base = headOrEmptyTree(gitModule);
    if (!base.ok())
        return base.error();
    return filesDifferingFromTree(gitModule, base.value());
}

GitResult<QStringList> filesDifferingFrom(const GitModule& gitModule, const Sha& commit)
{
    return filesDifferingFromTree(gitModule, commit.hexString());
}

GitResult<QStringList> pathsOnlyIn(const GitModule& gitModule, const Sha& target)
{
    const auto base = headOrEmptyTree(gitModule);
    if (!base.ok())
        return base.error();
    // Compares two trees and leaves the work tree out. The filter A keeps paths that the target
    // adds: if HEAD has "a" and the target has "a" and "b", the answer is "b".
    return listedPaths(gitModule, {QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--no-renames"),
                                   QStringLiteral("--diff-filter=A"), QStringLiteral("-z"), base.value(),
                                   target.hexString(), QStringLiteral("--")});
}

} // namespace krel::git::workingDirectory
