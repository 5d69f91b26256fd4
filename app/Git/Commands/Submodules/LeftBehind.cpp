#include "Git/Commands/Submodules/LeftBehind.h"

#include "Git/Commands/Repository/Repository.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>

namespace krel::git::submodules {

GitResult<QStringList> commitsLeftBehind(const GitModule& parent, const QString& path)
{
    const QString folder = QDir(parent.workTree()).filePath(path);
    // An uninitialised submodule's folder is no repository: git would answer for the parent.
    if (!QDir(folder).exists(QStringLiteral(".git")))
        return QStringList();
    const auto recorded = runInModule(parent, {QStringLiteral("ls-files"), QStringLiteral("-s"), QStringLiteral("--"), path});
    if (!recorded.ok())
        return recorded.error();
    const QString target = recorded.value().stdoutText.section(u' ', 1, 1);
    const auto submodule = repository::open(folder);
    if (!submodule.ok())
        return submodule.error();
    const auto head = runInModule(*submodule.value(), {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                                       QStringLiteral("-q"), QStringLiteral("HEAD")});
    if (!head.ok() || target.isEmpty() || head.value().stdoutText.trimmed() == target)
        return QStringList();
    const auto only = runInModule(*submodule.value(), {QStringLiteral("log"), QStringLiteral("--format=%h %s"),
                                                       QStringLiteral("HEAD"), QStringLiteral("--not"),
                                                       QStringLiteral("--branches"), QStringLiteral("--tags"),
                                                       QStringLiteral("--remotes")});
    if (!only.ok())
        return only.error();
    return only.value().stdoutText.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace krel::git::submodules
