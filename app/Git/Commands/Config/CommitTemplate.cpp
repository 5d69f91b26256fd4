/*
 * Reads and stores the message template that git's commit.template setting names. Reading asks git
 * for the setting, finds the file its value leads to and returns value and text together. Storing
 * gets the configured value from the caller, overwrites the file it leads to, or else writes one
 * in the git directory and points the setting at it. Both find the file through
 * commitTemplateFile, so a value leads to the same file either way.
 */
#include "Git/Commands/Config/Config.h"

#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/PathHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace krel::git::config {

namespace {

// `file` must be canonical already, as only the folder is resolved here. The added slash keeps
// siblings out: /work/repo2/t is not inside /work/repo.
bool isInside(const QString& file, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has an empty canonical path; without the check the prefix would
    // be "/" and match every absolute path.
    return !canonicalFolder.isEmpty() && file.startsWith(canonicalFolder + '/');
}

// A template elsewhere may be any file of the user's (a symbolic link included), so only the
// repository's own folders are written without asking.
bool isInsideRepository(const GitModule& gitModule, const QString& path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    return isInside(file, gitModule.path()) || isInside(file, gitModule.gitDirectory()) ||
           isInside(file, gitModule.mainGitDirectory());
}

bool writeTemplate(const QString& path, const QString& content)
{
    QString error;
    if (writeFileAtomically(path, content.toUtf8(), &error))
        return true;
    logError("Cannot write the commit template '" + path + "': " + error);
    return false;
}

} // namespace

GitResult<std::pair<QString, QString>> commitTemplate(const GitModule& gitModule,
                                                      const std::optional<GitConfigFileOption>& location)
{
    QStringList arguments{QStringLiteral("config")};
    if (location)
        arguments.append(location->rawValue());
    arguments.append(QStringLiteral("commit.template"));
    const auto response = runInModule(gitModule, arguments, {.silent = true});
    if (!response.ok())
        return response.error();
    const QString value = response.value().stdoutText.trimmed();
    const auto path = commitTemplateFile(gitModule, value);
    if (!path)
        return ResultError(ResultError::Kind::notFound);
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError("Cannot read commit template '" + *path + "': " + file.errorString());
        return ResultError(ResultError::Kind::notFound);
    }
    // readAll gives no failure of its own, so the file's error state has to tell a broken read
    // from an empty template.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        logError("Cannot read commit template '" + *path + "': " + file.errorString());
        return ResultError(ResultError::Kind::notFound);
    }
    return std::pair{value, QString::fromUtf8(bytes)};
}

std::optional<QString> commitTemplateFile(const GitModule& gitModule, const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // filePath returns an absolute path unchanged, so an absolute value is already found here.
    const QString inWorkTree = QDir(gitModule.path()).filePath(trimmed);
    if (QFileInfo(inWorkTree).isFile())
        return inWorkTree;
    QString expanded = trimmed;
    // "~/t.txt" becomes the home path plus "/t.txt"; a form such as "~bob/t.txt" stays as it is.
    if (expanded == u'~' || expanded.startsWith(QStringLiteral("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    if (QFileInfo(expanded).isFile())
        return expanded;
    return std::nullopt;
}

GitResult<std::monostate> setCommitTemplate(const GitModule& gitModule, const QString& configured,
                                            const QString& content, const ConfirmOutsideWrite& confirm)
{
    if (const auto existing = commitTemplateFile(gitModule, configured)) {
        // An empty `confirm` counts as a refusal, so a caller that cannot ask never overwrites an
        // outside file.
        if (!isInsideRepository(gitModule, *existing) && !(confirm && confirm(*existing)))
            return ResultError(ResultError::Kind::canceled);
        if (!writeTemplate(*existing, content))
            return ResultError(ResultError::Kind::unknown);
        return std::monostate();
    }
    // The file is written before the setting, so a failed write leaves commit.template as it was.
    const QString file = gitModule.gitDirectory() + QStringLiteral("/commit_msg_template.txt");
    if (!writeTemplate(file, content))
        return ResultError(ResultError::Kind::unknown);
    return runOperationInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"),
                                            QStringLiteral("--replace-all"), QStringLiteral("commit.template"),
                                            relativePath(file, gitModule.path(), QString())});
}

} // namespace krel::git::config
