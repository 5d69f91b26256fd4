#include "Git/Commands/GitFlow/GitFlowTagMessageFile.h"

#include "Runs/Environment/PrivateTempDir.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace krel::git::flow {

std::optional<QString> writeTagMessageFile(const QString& message)
{
    // The private folder: a fixed name in the shared one could be a planted link, and others could read the message.
    const QString folder = PrivateTempDir::path();
    if (folder.isEmpty()) {
        logError(QStringLiteral("Cannot create the tag message file: no temporary folder"));
        return std::nullopt;
    }
    const QString path = folder + QStringLiteral("/krel-tagMessage.txt");
    QString error;
    if (!writeFileAtomically(path, message.toUtf8(), &error)) {
        logError("Cannot write the tag message file '" + path + "': " + error);
        return std::nullopt;
    }
    return path;
}

} // namespace krel::git::flow
