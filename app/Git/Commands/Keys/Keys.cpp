/*
 * Lists the SSH key pairs of a folder, tests passphrases against private keys and creates new
 * ed25519 pairs. Both the test and the creation go through runSshKeygen, and the creation uses the
 * test to prove that a new key is really protected. A new pair is made in a temporary folder,
 * checked there, and only then linked to its final names, so a failure on the way leaves no
 * half-made pair at the requested path.
 */
#include "Git/Commands/Keys/Keys.h"

#include "Git/Commands/Keys/SshKeygen.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace krel::git::keys {

namespace {

ResultError keyFileError(const QString& text)
{
    logError(text);
    return ResultError(ResultError::Kind::generic, text);
}

// Hard links fail instead of replacing: a key that appeared meanwhile is kept.
std::optional<QString> linkNew(const QString& from, const QString& to)
{
    // A hard link needs both names on one file system, which is why the caller stages the keys
    // inside the target folder.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return "Cannot create '" + to + "': " + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// A missing passphrase is tried as an empty one, so a key without protection gives `success` and a
// protected one `incorrectPassphrase`.
GitResult<PassphraseCheck> checkSshPassphrase(const QString& keyPath, const std::optional<QString>& passphrase)
{
    // Printing the public key needs the private key opened.
    const auto response = runSshKeygen({QStringLiteral("-y"), QStringLiteral("-f"), keyPath}, {passphrase.value_or(QString())});
    if (response.ok())
        return PassphraseCheck::success;
    const auto& error = response.error();
    // Only this message of ssh-keygen tells a wrong passphrase from the other failures, which go
    // back to the caller as errors.
    if (error.kind == ResultError::Kind::gitUnknownError &&
        error.stderrText.contains(QStringLiteral("incorrect passphrase supplied")))
        return PassphraseCheck::incorrectPassphrase;
    return error;
}

QString defaultSshDirectory() { return QDir::homePath() + QStringLiteral("/.ssh"); }

GitResult<QList<SshKey>> sshKeys(const QString& sshDirectory)
{
    const QDir directory(sshDirectory);
    if (!directory.exists() || !QFileInfo(sshDirectory).isReadable()) {
        logError("Can't open ssh directory at '" + sshDirectory + "': not a readable folder'");
        return ResultError(ResultError::Kind::notFound);
    }
    QList<SshKey> keys;
    const auto names = directory.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".pub")))
            continue;
        QFile file(directory.filePath(name));
        // One unreadable file is logged and left out; the other keys are still listed.
        if (!file.open(QIODevice::ReadOnly)) {
            logWarning("Can't read ssh key at '" + file.fileName() + "': " + file.errorString() + "'");
            continue;
        }
        // "id_ed25519.pub" loses its last four characters and gives the private path "id_ed25519";
        // whether that file exists is not checked.
        keys.append({file.fileName().chopped(4), name, QString::fromUtf8(file.readAll())});
    }
    return keys;
}

GitResult<std::monostate> generateSshKey(const QString& email, const QString& keyPath,
                                         const std::optional<QString>& passphrase)
{
    const QString publicPath = keyPath + QStringLiteral(".pub");
    // `exists` follows links and is false for a dangling one, so links are tested on their own.
    for (const QString& path : {keyPath, publicPath})
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return keyFileError("'" + path + "' already exists.");
    // A first key: ssh-keygen makes the SSH folder only when it asks for the path itself.
    const QString folder = QFileInfo(keyPath).absolutePath();
    // Only a folder made here gets owner-only permissions; an existing one keeps its own.
    if (!QFileInfo::exists(folder)
        && (!QDir().mkpath(folder)
            || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return keyFileError("Cannot create the folder '" + folder + "'.");
    // ssh-keygen asks on standard input whether to overwrite a file, and standard input carries
    // the passphrase: it writes into a new private folder, and the keys are linked into place.
    QTemporaryDir staging(folder + QStringLiteral("/.krel-keygen-XXXXXX"));
    // The temporary folder is deleted with its contents on every return from here on; keys already
    // linked into place survive under their new names.
    if (!staging.isValid())
        return keyFileError("Cannot create a folder beside '" + keyPath + "': " + staging.errorString());
    const QString stagedKey = staging.filePath(QStringLiteral("key"));
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519")};
    QStringList passphrases;
    // An empty passphrase counts as none: "-N" with an empty value then keeps ssh-keygen from
    // asking.
    if (passphrase && !passphrase->isEmpty())
        passphrases = {*passphrase, *passphrase}; // ssh-keygen asks twice
    else
        arguments += {QStringLiteral("-N"), QString()};
    arguments += {QStringLiteral("-C"), email, QStringLiteral("-f"), stagedKey};
    const auto response = runSshKeygen(arguments, passphrases);
    if (!response.ok()) {
        logError("Cannot generate ssh key: " + response.error().description());
        return response.error();
    }
    if (!passphrases.isEmpty()) {
        // The empty passphrase must be refused. If it opens the key, or the test itself fails, the
        // pair is dropped before it reaches `keyPath`.
        const auto check = checkSshPassphrase(stagedKey, std::nullopt);
        if (!check.ok() || check.value() != PassphraseCheck::incorrectPassphrase)
            return keyFileError(QStringLiteral("The new key is not protected by the passphrase."));
    }
    if (const auto error = linkNew(stagedKey, keyPath))
        return keyFileError(*error);
    if (const auto error = linkNew(stagedKey + QStringLiteral(".pub"), publicPath)) {
        // This private key was linked by the step above, so removing it takes away no one else's
        // file and leaves no key without its public half.
        QFile::remove(keyPath);
        return keyFileError(*error);
    }
    logInfo(QStringLiteral("Ssh key generated successfully"));
    return std::monostate();
}

} // namespace krel::git::keys
