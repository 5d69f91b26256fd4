/*
 * Writes a message to a uniquely named file for git to read and removes it on destruction. path_
 * is set only after the write succeeded, and the other methods rely on that: empty means no file,
 * so arguments() passes the message itself. The object must outlive the git run that uses its
 * arguments.
 */
#include "Git/Commands/MessageFile.h"

#include "Runs/Environment/PrivateTempDir.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QUuid>

namespace krel {

MessageFile::MessageFile(const QString& message, std::optional<QString::NormalizationForm> form) : message_(message)
{
    const QString folder = PrivateTempDir::path();
    if (folder.isEmpty())
        return;
    const QString path = folder + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (writeFileAtomically(path, (form ? message.normalized(*form) : message).toUtf8(), nullptr))
        path_ = path;
}

MessageFile::~MessageFile()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

QStringList MessageFile::arguments() const
{
    if (path_.isEmpty())
        return {QStringLiteral("-m"), message_};
    return {"--file=" + path_};
}

QString MessageFile::text() const
{
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace krel
