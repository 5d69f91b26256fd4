/*
 * Gives the configured commit.template value together with the text of the file it leads to.
 * execute asks git for the setting, passes the trimmed answer to resolveTemplatePath and reads the
 * file found there. A failed git run returns git's own error, while a value without a readable
 * file becomes notFound.
 */
#include "Git/Commands/Config/GetCommitTemplate.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Repository/GitModule.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace krel;

krel::GitResult<std::pair<QString, QString>> GetCommitTemplate::execute(
    const GitModule& gitModule, const std::optional<GitConfigFileOption>& configLocation)
{
    QStringList arguments{QStringLiteral("config")};
    if (configLocation)
        arguments.append(configLocation->rawValue());
    arguments.append(QStringLiteral("commit.template"));
    // Silent, since a repository without a template makes this run fail in the normal course of
    // things.
    const auto response = runInModule(gitModule, arguments, {.silent = true});
    if (!response.ok())
        return response.error();
    const QString value = response.value().stdoutText.trimmed();
    const auto path = resolveTemplatePath(gitModule, value);
    if (!path)
        return krel::ResultError(krel::ResultError::Kind::notFound);
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError("Cannot read commit template '" + *path + "': " + file.errorString());
        return krel::ResultError(krel::ResultError::Kind::notFound);
    }
    const QByteArray bytes = file.readAll();
    // An empty template and a failed read can both give empty bytes; only the error state tells
    // them apart.
    if (file.error() != QFile::NoError) {
        logError("Cannot read commit template '" + *path + "': " + file.errorString());
        return krel::ResultError(krel::ResultError::Kind::notFound);
    }
    return std::pair{value, QString::fromUtf8(bytes)};
}

std::optional<QString> GetCommitTemplate::resolveTemplatePath(const GitModule& gitModule, const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString inWorkTree = QDir(gitModule.path()).filePath(trimmed);
    if (QFileInfo(inWorkTree).isFile())
        return inWorkTree;
    // Reached when the work tree has no such file; "~/t.txt" turns into the home path plus
    // "/t.txt".
    QString expanded = trimmed;
    if (expanded == u'~' || expanded.startsWith(QStringLiteral("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    if (QFileInfo(expanded).isFile())
        return expanded;
    return std::nullopt;
}
