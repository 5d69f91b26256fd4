#include "Git/Commands/GitFlow/GitFlowTagMessageFile.h"

#include "Runs/Environment/PrivateTempDir.h"
#include "platform/Log.h"

namespace krel::git::flow {

std::unique_ptr<QTemporaryFile> writeTagMessageFile(const QString& message)
{
    // The private folder: a name in the shared one could be a planted link, and others could read the message.
    const QString folder = PrivateTempDir::path();
    if (folder.isEmpty()) {
        logError(QStringLiteral("Cannot create the tag message file: no temporary folder"));
        return nullptr;
    }
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/krel-tagMessage-XXXXXX.txt"));
    if (!file->open()) {
        logError("Cannot create the tag message file in '" + folder + "': " + file->errorString());
        return nullptr;
    }
    const QByteArray data = message.toUtf8();
    if (file->write(data) != data.size() || !file->flush()) {
        logError("Cannot write the tag message file '" + file->fileName() + "': " + file->errorString());
        return nullptr;
    }
    file->close();
    return file;
}

} // namespace krel::git::flow
