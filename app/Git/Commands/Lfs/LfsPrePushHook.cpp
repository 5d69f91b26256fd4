/*
 * Reads the whole pre-push hook under the main git directory and searches it for the Git LFS call;
 * a hook that cannot be opened counts as none.
 */
#include "Git/Commands/Lfs/LfsPrePushHook.h"

#include "Git/Repository/GitModule.h"

#include <QDir>
#include <QFile>

using namespace krel;

bool hasLfsPrePushHook(const GitModule& gitModule)
{
    QFile hook(QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("hooks/pre-push")));
    if (!hook.open(QIODevice::ReadOnly))
        return false;
    return hook.readAll().contains("git lfs pre-push");
}
