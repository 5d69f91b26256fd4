/*
 * Saves bytes through QSaveFile, which replaces the target on commit().
 */
#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace krel {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // A short write counts as failure; without commit() the old content stays.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace krel
