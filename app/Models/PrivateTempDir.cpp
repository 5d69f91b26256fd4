#include "Models/PrivateTempDir.h"

#include <QDir>
#include <QTemporaryDir>

namespace krel {

QString PrivateTempDir::path()
{
    static QTemporaryDir dir(QDir::tempPath() + "/krel-XXXXXX");
    return dir.isValid() ? dir.path() : QString();
}

} // namespace krel
