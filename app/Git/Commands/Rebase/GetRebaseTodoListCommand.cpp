#include "Git/Commands/Rebase/GetRebaseTodoListCommand.h"

#include "Git/Commands/Rebase/RebaseCommentCharacter.h"
#include "Git/History/RevisionInfo.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/CommitFields.h"
#include "platform/Log.h"

#include <QFile>
#include <QHash>

#include <utility>

namespace krel {

namespace {

// One letter serves both the short and the long form ("p", "pick"). It is not enough by itself:
// "exec" begins with e as well, so the parser also asks for the sha marker.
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

// A file that cannot be opened gives notFound and leaves leadingLines untouched; a null
// leadingLines means the caller does not want those lines.
GitResult<std::vector<TodoListItem>> GetRebaseTodoListCommand::execute(const GitModule& gitModule,
                                                                       const QString& todoListPath,
                                                                       QStringList* leadingLines) const
{
    QFile file(todoListPath);
    if (!file.open(QIODevice::ReadOnly))
        return ResultError(ResultError::Kind::notFound);
    const QString text = QString::fromUtf8(file.readAll());

    struct Step {
        InteractiveRebaseCommand command;
        Sha sha;
        QString fixupFlag;
        QStringList followingLines;
    };
    std::vector<Step> steps;
    QStringList leading;
    // Lines git needs that are no commit (a stacked branch's update-ref) stay where git put them.
    const auto keepLine = [&](const QString& line) {
        // For a pick followed by "update-ref refs/heads/a" and another pick, the middle line is
        // stored with the first pick. Comments and noop are dropped.
        const QString trimmed = line.trimmed();
        if (rebasecomment::isCommentLine(line) || trimmed == QLatin1String("noop"))
            return;
        (steps.empty() ? leading : steps.back().followingLines).append(trimmed);
    };
    for (const QString& line : text.split(u'\n')) {
        // Skipping blank lines here also guarantees that line.at(0) below has a character to read.
        if (line.trimmed().isEmpty() || line.startsWith(commentPrefix))
            continue;
        const auto marker = line.indexOf(shaMarker);
        const auto command = commandOfLetter(line.at(0));
        if (line.size() < 51 || marker < 0 || !command) {
            keepLine(line);
            continue;
        }
        const QString shaText = line.mid(marker + shaMarker.size(), 40);
        const auto sha = Sha::fromString(shaText);
        if (!sha) {
            logError("Cannot parse sha in '" + shaText + "'");
            continue;
        }
        // "f -C <commit>": the fixup's own message replaces the one it folds into.
        const QString option = line.section(u' ', 1, 1);
        // In "fixup -C <commit>" the second word is the flag; in a line without a flag it is
        // something else, so only these two values are kept, and only for fixup.
        const bool flagged = *command == InteractiveRebaseCommand::fixup &&
                             (option == QLatin1String("-C") || option == QLatin1String("-c"));
        steps.push_back(Step{*command, *sha, flagged ? option : QString(), {}});
    }
    if (leadingLines)
        *leadingLines = leading;

    const git::CommitFields fields(RevisionInfo::placeholders());
    // A commit that no longer exists leaves out its own line, not the whole list.
    // The ids go on standard input: a long list would not fit on a command line.
    const QStringList arguments{QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("--no-walk"),
                                QStringLiteral("--ignore-missing"), QStringLiteral("--stdin"),
                                fields.prettyArgument()};
    QByteArray ids;
    // An id takes 41 bytes, 40 hex digits and a line feed: three steps reserve 123.
    ids.reserve(qsizetype(steps.size()) * 41);
    for (const auto& step : steps)
        ids += step.sha.hexString().toLatin1() + '\n';
    // `--no-walk` sorts commits by time, not in the order they were given, so the records are
    // looked up by id.
    QHash<QString, RevisionInfo> revisions;
    if (const auto response = runInModule(gitModule, arguments, ids); response.ok()) {
        for (const QStringList& record : fields.records(response.value().stdoutText).value_or(QList<QStringList>()))
            if (const auto info = RevisionInfo::parse(record))
                revisions.insert(info->sha.hexString(), *info);
    }

    std::vector<TodoListItem> items;
    for (const Step& step : steps) {
        const auto found = revisions.constFind(step.sha.hexString());
        if (found == revisions.cend())
            continue;
        items.push_back(TodoListItem{.command = step.command,
                                     .sha = step.sha,
                                     .originalMessage = found->message,
                                     .author = found->author,
                                     .authorDate = found->authorDate,
                                     .fixupFlag = step.fixupFlag,
                                     .followingLines = step.followingLines});
    }
    return items;
}

} // namespace krel
