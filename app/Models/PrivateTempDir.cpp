#include "Models/PrivateTempDir.h"

#include <QDir>
#include <QTemporaryDir>

namespace krel {

QString PrivateTempDir::path()
{
    static QTemporaryDir dir(QDir::tempPath() + "/krel-XXXXXX");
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
