/*
 * Works on the text files git keeps in its rebase-merge folder to find out whether a squash or
 * fixup follows the stopped pick. One entry point reports that step's commit, the other rewrites
 * its line so that it no longer folds into a predecessor. Both rely on the same line search, so
 * they agree while the files stay unchanged. The rewrite has to reach the disk before git is told
 * to skip, because git then takes its next step from that list.
 */
#include "Git/Commands/Rebase/SquashGroupCarrier.h"

#include "Git/Commands/Rebase/RebaseCommentCharacter.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace krel::git::rebase {

namespace {

QString rebaseFile(const GitModule& gitModule, const QString& name)
{
    return QDir(gitModule.gitDirectory()).filePath("rebase-merge/" + name);
}

bool folds(const QString& command)
{
    return command == QLatin1String("s") || command == QLatin1String("squash") || command == QLatin1String("f") ||
           command == QLatin1String("fixup");
}

bool isStep(const QString& line)
{
    const QString step = line.trimmed();
    return !step.isEmpty() && !step.startsWith(u'#');
}

// A file that cannot be opened gives an empty list, which the callers treat as having no step. A
// final line break leaves an empty last element, so joining the lines again restores it.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// The todo file's lines and the index of its next step, when the step stopped at is a pick git
// could not apply (no squash or fixup, nor an edit stop, whose commit is made) and the next step
// is a squash or fixup; -1 otherwise.
qsizetype carrierLine(const GitModule& gitModule, const QStringList& todo)
{
    if (QFileInfo::exists(rebaseFile(gitModule, QStringLiteral("amend"))))
        return -1;
    QString stopped;
    // git adds a step to "done" when it begins it, so the last step there is the one it stopped
    // at.
    for (const QString& line : linesOf(rebaseFile(gitModule, QStringLiteral("done"))))
        if (isStep(line))
            stopped = line.trimmed();
    if (stopped.isEmpty() || folds(stopped.section(u' ', 0, 0)))
        return -1;
    // The first real step decides: a pick there ends the search with -1, even when a squash comes
    // later.
    for (qsizetype at = 0; at < todo.size(); ++at)
        if (isStep(todo[at]))
            return folds(todo[at].trimmed().section(u' ', 0, 0)) ? at : -1;
    return -1;
}

// "squash <commit> …", "fixup -C <commit> …": the step's commit.
QString commitOf(const QString& line)
{
    // Needs a line with at least a command word, which a line found by carrierLine has. For "fixup
    // -C abc123 Title" the command and the flag go, and "abc123" is returned.
    QStringList words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    words.removeFirst();
    if (!words.isEmpty() && (words.first() == QLatin1String("-C") || words.first() == QLatin1String("-c")))
        words.removeFirst();
    return words.value(0);
}

} // namespace

std::optional<GroupCarrier> groupCarrier(const GitModule& gitModule)
{
    const QStringList todo = linesOf(rebaseFile(gitModule, QStringLiteral("git-rebase-todo")));
    const qsizetype line = carrierLine(gitModule, todo);
    if (line < 0)
        return std::nullopt;
    const QString commit = commitOf(todo[line]);
    // The list may hold an abbreviated id, while the archive lookup below uses the full one that
    // %H prints.
    const auto shown = runInModule(gitModule, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%H%n%s"),
                                               QStringLiteral("--end-of-options"), commit, QStringLiteral("--")},
                                   {.silent = true});
    if (commit.isEmpty() || !shown.ok())
        return std::nullopt;
    GroupCarrier carrier{shown.value().stdoutText.section(u'\n', 0, 0), shown.value().stdoutText.section(u'\n', 1, 1)};
    QFile archive(rebaseFile(gitModule, rebasecomment::archiveName));
    // An archive that is absent or has no string under this id leaves the flag false.
    carrier.getsGroupMessage = archive.open(QIODevice::ReadOnly) &&
                               QJsonDocument::fromJson(archive.readAll()).object().value(carrier.sha).isString();
    return carrier;
}

GitResult<std::monostate> handGroupOn(const GitModule& gitModule)
{
    const QString path = rebaseFile(gitModule, QStringLiteral("git-rebase-todo"));
    QStringList todo = linesOf(path);
    const qsizetype line = carrierLine(gitModule, todo);
    if (line < 0)
        return std::monostate();
    // "fixup -C abc123 Title" becomes "reword abc123 Title": the command is cut off first, then
    // the flag, which reword does not take.
    todo[line] = "reword " + todo[line].trimmed().section(u' ', 1).replace(QRegularExpression(QStringLiteral("^-[Cc] ")), QString());
    QString error;
    // On failure the error reaches skipRebaseStep, which returns it without running the skip, so
    // the group is not folded into the wrong commit.
    if (!writeFileAtomically(path, todo.join(u'\n').toUtf8(), &error))
        return ResultError(ResultError::Kind::generic, "The rebase's list could not be written: " + error);
    return std::monostate();
}

} // namespace krel::git::rebase
