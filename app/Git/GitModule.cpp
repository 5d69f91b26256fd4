/*
 * Answers questions about a repository from its git directory: where the directory shared by its
 * worktrees lies, whether a commit message hook can run, and which message is waiting for the next
 * commit. The message files come first and the repository settings, loaded on first use, are the
 * fallback.
 */
#include "Git/GitModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::optional<QByteArray> readNonEmpty(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace

GitModule::GitModule(QString path, QString gitDirectory, std::optional<QString> superProjectPath)
    : path_(std::move(path)), gitDirectory_(std::move(gitDirectory)), superProjectPath_(std::move(superProjectPath))
{
}

QString GitModule::mainGitDirectory() const
{
    QFile file(QDir(gitDirectory_).filePath("commondir"));
    if (!file.open(QIODevice::ReadOnly))
        return gitDirectory_;
    const QString common = QString::fromUtf8(file.readAll()).trimmed();
    if (common.isEmpty())
        return gitDirectory_;
    // A relative entry is resolved against gitDirectory_, an absolute one is kept: "../.." read in
    // /r/.git/worktrees/w gives /r/.git.
    return QDir::cleanPath(QDir(gitDirectory_).absoluteFilePath(common));
}

RepositorySettings& GitModule::settings()
{
    std::call_once(settingsOnce_, [this] { settings_ = RepositorySettings::load(*this); });
    return *settings_;
}

bool GitModule::hasPrepareCommitMsgHook() const
{
    const QFileInfo hook(QDir(mainGitDirectory()).filePath("hooks/prepare-commit-msg"));
    return hook.isFile() && hook.isExecutable();
}

QString GitModule::loadPreparedCommitMessage()
{
    const QDir gitDir(gitDirectory_);
    // The order is the priority: the first file holding any bytes wins, and a missing or empty one
    // passes the search on.
    for (const char* name : {"SQUASH_MSG", "MERGE_MSG", "rebase-apply/final-commit"})
        if (auto bytes = readNonEmpty(gitDir.filePath(name)))
            return QString::fromUtf8(*bytes);
    return settings().values().draftMessage;
}
