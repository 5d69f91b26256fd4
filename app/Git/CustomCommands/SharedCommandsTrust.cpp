/*
 * Ties the user's answer to the content of the shared file through a hash kept in the repository
 * settings. Storing hashes the file and saves flag and hash together; asking hashes the file anew
 * and compares, so an edited or unreadable file yields false.
 */
#include "Git/CustomCommands/SharedCommandsTrust.h"

#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"

#include <QCryptographicHash>
#include <QFile>

namespace krel {

QString SharedCommandsTrust::fileDigest(const GitModule& module)
{
    QFile file(CustomCommandManager::sharedFilePath(module));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

bool SharedCommandsTrust::isTrusted(GitModule& module)
{
    const auto values = module.settings().values();
    if (!values.trustSharedCommands || !values.trustedSharedCommandsDigest)
        return false;
    const QString digest = fileDigest(module);
    return !digest.isEmpty() && digest == *values.trustedSharedCommandsDigest;
}

void SharedCommandsTrust::store(GitModule& module, bool trusted)
{
    const QString digest = fileDigest(module);
    module.settings().modify([&](RepositorySettings::Values& v) {
        v.trustSharedCommands = trusted;
        // Without a yes or a readable file no digest is kept, and isTrusted then returns false
        // even with the flag set.
        v.trustedSharedCommandsDigest = trusted && !digest.isEmpty() ? std::optional<QString>(digest) : std::nullopt;
    });
    RepositorySettings::save(module);
}

} // namespace krel
