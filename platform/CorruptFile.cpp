#include "platform/CorruptFile.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QFile>

namespace krel {

void setCorruptFileAside(const QString& path, const QString& what)
{
    const QString aside = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFile::rename(path, aside))
        logWarning(QStringLiteral("Kept the unreadable ") + what + QStringLiteral(" as '") + aside + u'\'');
    else
        logError(QStringLiteral("Cannot move the unreadable ") + what + QStringLiteral(" '") + path +
                 QStringLiteral("' aside"));
}

} // namespace krel
