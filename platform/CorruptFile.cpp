/*
 * Renames an unreadable file within its own folder and logs whether that worked.
 */
#include "platform/CorruptFile.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QFile>

namespace krel {

std::optional<QString> setCorruptFileAside(const QString& path, const QString& what)
{
    const QString aside = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename does not overwrite: a second call for the same path within one second fails
    // and leaves the earlier copy intact.
    if (QFile::rename(path, aside)) {
        logWarning(QStringLiteral("Kept the unreadable ") + what + QStringLiteral(" as '") + aside + u'\'');
        return aside;
    }
    logError(QStringLiteral("Cannot move the unreadable ") + what + QStringLiteral(" '") + path +
             QStringLiteral("' aside"));
    return std::nullopt;
}

} // namespace krel
