#include "Runs/Environment/PrivateTempDir.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace krel {

QString PrivateTempDir::path()
{
    static QTemporaryDir dir = [] {
        QTemporaryDir made(QDir::tempPath() + "/krel-XXXXXX");
        // The quit ends the process without running destructors.
        if (made.isValid())
            std::at_quick_exit([] { QDir(path()).removeRecursively(); });
        return made;
    }();
    return dir.isValid() ? dir.path() : QString();
}

QString PrivateTempDir::uniqueFolder()
{
    if (path().isEmpty())
        return {};
    // Created exclusively with mode 0700; removed with the whole folder at quit.
    QTemporaryDir folder(path() + QStringLiteral("/use-XXXXXX"));
    if (!folder.isValid())
        return {};
    folder.setAutoRemove(false);
    return folder.path();
}

} // namespace krel
