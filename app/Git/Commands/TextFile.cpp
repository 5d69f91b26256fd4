/*
 * Encodes and saves text through QSaveFile; without a successful commit() the file at the path
 * stays untouched.
 */
#include "Git/Commands/TextFile.h"

#include <QSaveFile>

bool writeTextFileAtomically(const QString& path, const QString& text, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
