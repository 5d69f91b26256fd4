#include "InteractiveRebase/TodoListFiles.h"
#include "Runs/Gate/AnsweredSteps.h"

#include "Git/Commands/Rebase/GetRebaseTodoListCommand.h"
#include "Git/Commands/Rebase/RebaseCommentCharacter.h"
#include "Git/Repository/GitModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace krel {

namespace {

std::optional<ResultError> writeFile(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    // QSaveFile fills a temporary file and replaces the target only in commit(), so a failed write
    // leaves the previous content. Permissions are narrowed before the first byte goes in.
    QSaveFile file(path);
    const bool opened = file.open(QIODevice::WriteOnly);
    if (opened && ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!opened || file.write(bytes) != bytes.size() || !file.commit())
        return ResultError(ResultError::Kind::generic, "Cannot write '" + path + "': " + file.errorString());
    return std::nullopt;
}

// Lines git wrote for commits: every one carries the full id after the marker.
int commitLineCount(const QString& todoPath)
{
    // -1 sets a file that cannot be opened apart from one without commits, and can never equal a
    // row count.
    QFile file(todoPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !rebasecomment::isCommentLine(QString::fromUtf8(trimmed)) &&
            trimmed.contains(TodoListFiles::shaMarker.toUtf8()))
            ++count;
    }
    return count;
}

} // namespace

bool TodoListFiles::isTodoFileOf(const GitModule& gitModule, const QString& todoPath)
{
    const QString expected = QFileInfo(QDir(gitModule.gitDirectory()).filePath(QStringLiteral("rebase-merge/git-rebase-todo")))
                                 .canonicalFilePath();
    // A missing file has an empty canonical path; without the first test two missing files would
    // count as the same one.
    return !expected.isEmpty() && QFileInfo(todoPath).canonicalFilePath() == expected;
}

GitResult<TodoList> TodoListFiles::read(const GitModule& gitModule, const QString& todoPath)
{
    QStringList leadingLines;
    const auto items = GetRebaseTodoListCommand().execute(gitModule, todoPath, &leadingLines);
    if (!items.ok())
        return items.error();
    // Counted apart from the parser, because a commit missing from the list would also be missing
    // from what is written back. Ten lines but nine rows report 1 of 10.
    const int lines = commitLineCount(todoPath);
    if (lines != int(items.value().size()))
        return ResultError(ResultError::Kind::generic,
                           QStringLiteral("The rebase was stopped: %1 of the %2 commits in its list could not be read.")
                               .arg(std::max(lines, 0) - int(items.value().size()))
                               .arg(std::max(lines, 0)));
    return TodoList(items.value(), leadingLines);
}

std::optional<ResultError> TodoListFiles::write(const TodoList& list, const QString& todoPath)
{
    const QString todo = list.todoText();
    // git drops the steps the list drops: only once that was asked about.
    if (auto refused = git::loss::refusedTodo(todo))
        return refused;
    if (auto failed = writeFile(todoPath, todo.toUtf8(), false))
        return failed;
    const QString archive = QFileInfo(todoPath).dir().filePath(rebasecomment::archiveName);
    return writeFile(archive, QJsonDocument(list.messageArchive()).toJson(QJsonDocument::Compact), true);
}

} // namespace krel
