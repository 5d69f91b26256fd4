/*
 * Gathers three independent facts about a repository: its README as HTML, its number of commits
 * and its remotes. The first reads a file, the second runs git and the third parses a
 * configuration file; they share no state. A README that cannot be had is simply absent, while the
 * other two return an error.
 */
#include "Git/Statistics/RepositoryDetailsData.h"

#include "CoreBindings/Files/BtGitConfigFile.h"
#include "CoreBindings/Text/BtMarkdown.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>
#include <QFile>

namespace krel {

namespace RepositoryDetailsData {

std::optional<QString> readmeHtml(const QString& workTree)
{
    const QDir folder(workTree);
    QStringList candidates = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    candidates.removeIf([](const QString& name) { return name.compare(u"readme.md", Qt::CaseInsensitive) != 0; });
    if (candidates.isEmpty())
        return std::nullopt;
    // A case-sensitive file system can hold several spellings; the exact "README.md" wins,
    // otherwise the first by name.
    QFile file(folder.filePath(candidates.contains(u"README.md") ? QStringLiteral("README.md") : candidates.front()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    // The limit counts UTF-16 units of the decoded text, not bytes of the file.
    if (text.size() > readmeMarkdownLimit)
        return "<pre>" + text.left(readmeMarkdownLimit).toHtmlEscaped() + "</pre>";
    return BtMarkdown::toHtml(text);
}

krel::GitResult<int> commitsCount(const GitModule& gitModule)
{
    const auto response =
        runInModule(gitModule, {QStringLiteral("rev-list"), QStringLiteral("--all"), QStringLiteral("--count")});
    if (!response.ok())
        return response.error();
    bool ok = false;
    const int count = response.value().stdoutText.trimmed().toInt(&ok);
    // Output that is not a number, or is one too large for an int, becomes an error that carries
    // the output.
    if (!ok)
        return krel::ResultError(krel::ResultError::Kind::gitCallbackUnknownError, response.value().stdoutText);
    return count;
}

krel::GitResult<QList<Remote>> remotes(const GitModule& gitModule)
{
    const auto config = BtGitConfigFile::read(QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("config")));
    if (!config.ok())
        return config.error();
    return Remote::readRemotes(config.value(), {});
}

} // namespace RepositoryDetailsData

} // namespace krel
