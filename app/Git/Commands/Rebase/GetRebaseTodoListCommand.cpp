#include "Git/Commands/Rebase/GetRebaseTodoListCommand.h"

#include "Git/History/RevisionInfo.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/Log.h"

#include <QFile>
#include <QHash>

#include <utility>

namespace krel {

namespace {

std::optional<InteractiveRebaseCommand> commandOfLetter(QChar letter)
{
    switch (letter.unicode()) {
    case u'p': return InteractiveRebaseCommand::pick;
    case u'r': return InteractiveRebaseCommand::reword;
    case u'e': return InteractiveRebaseCommand::edit;
    case u's': return InteractiveRebaseCommand::squash;
    case u'f': return InteractiveRebaseCommand::fixup;
    case u'd': return InteractiveRebaseCommand::drop;
    default: return std::nullopt;
    }
}

} // namespace

GitResult<std::vector<TodoListItem>> GetRebaseTodoListCommand::execute(const GitModule& gitModule,
                                                                       const QString& todoListPath) const
{
    QFile file(todoListPath);
    if (!file.open(QIODevice::ReadOnly))
        return ResultError(ResultError::Kind::notFound);
    const QString text = QString::fromUtf8(file.readAll());

    std::vector<std::pair<InteractiveRebaseCommand, Sha>> steps;
    for (const QString& line : text.split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(commentPrefix) || line.size() < 51)
            continue;
        const auto marker = line.indexOf(shaMarker);
        if (marker < 0)
            continue;
        const auto command = commandOfLetter(line.at(0));
        if (!command)
            continue;
        const QString shaText = line.mid(marker + shaMarker.size(), 40);
        const auto sha = Sha::fromString(shaText);
        if (!sha) {
            logError("Cannot parse sha in '" + shaText + "'");
            continue;
        }
        steps.emplace_back(*command, *sha);
    }

    const QString& m = shaMarker;
    // A commit that no longer exists leaves out its own line, not the whole list.
    // The ids go on standard input: a long list would not fit on a command line.
    const QStringList arguments{QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("--no-walk"),
                                QStringLiteral("--ignore-missing"), QStringLiteral("--stdin"),
                                "--pretty=format:%H" + m + "%aN" + m + "%aE" + m + "%at" + m + "%B" + recordSeparator};
    QByteArray ids;
    ids.reserve(qsizetype(steps.size()) * 41);
    for (const auto& step : steps)
        ids += step.second.hexString().toLatin1() + '\n';
    QHash<QString, RevisionInfo> revisions;
    if (const auto response = runInModule(gitModule, arguments, ids); response.ok()) {
        for (const QString& record : response.value().stdoutText.split(recordSeparator, Qt::SkipEmptyParts)) {
            QString trimmed = record;
            while (trimmed.startsWith(u'\n'))
                trimmed.remove(0, 1);
            while (trimmed.endsWith(u'\n'))
                trimmed.chop(1);
            if (const auto info = RevisionInfo::parse(trimmed))
                revisions.insert(info->sha.hexString(), *info);
        }
    }

    std::vector<TodoListItem> items;
    for (const auto& [command, sha] : steps) {
        const auto found = revisions.constFind(sha.hexString());
        if (found == revisions.cend())
            continue;
        items.push_back(TodoListItem{.command = command,
                                     .sha = sha,
                                     .originalMessage = found->message,
                                     .author = found->author,
                                     .authorDate = found->authorDate});
    }
    return items;
}

} // namespace krel
