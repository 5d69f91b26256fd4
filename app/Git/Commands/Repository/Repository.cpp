#include "Git/Commands/Repository/Repository.h"

#include "Git/Repository/ModuleRun.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace krel::git::repository {

GitResult<std::monostate> init(const QString& folder)
{
    GitRequest request;
    request.currentDir = folder;
    request.command = QStringList{QStringLiteral("init")};
    const GitResponse response = request.run({});
    if (!response.ok())
        return response.error();
    return std::monostate();
}

std::optional<Size> parseSize(const QString& countObjectsOutput)
{
    std::map<QString, qint64> kib;
    for (const QString& line : countObjectsOutput.split(u'\n')) {
        const QStringList parts = line.split(QStringLiteral(": "));
        if (parts.size() != 2)
            continue;
        bool ok = false;
        const qint64 value = parts[1].toLongLong(&ok);
        if (ok)
            kib[parts[0]] = value;
    }
    const auto size = kib.find(QStringLiteral("size"));
    const auto pack = kib.find(QStringLiteral("size-pack"));
    const auto garbage = kib.find(QStringLiteral("size-garbage"));
    if (size == kib.end() || pack == kib.end() || garbage == kib.end()) {
        logError("Couldn't find repository size info: '" + countObjectsOutput + "'");
        return std::nullopt;
    }
    return Size{(pack->second != 0 ? pack->second : size->second) * 1024, garbage->second * 1024};
}

GitResult<Size> size(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("count-objects"), QStringLiteral("--verbose")});
    if (!response.ok())
        return response.error();
    return parseSize(response.value().stdoutText).value_or(Size{});
}

GitResult<QByteArray> state(const GitModule& gitModule)
{
    const RunOptions quietBytes{.out = StreamOutput::bytes(), .silent = true};
    // The index holds what a step staged, and its conflicts; git writes it with every file it
    // writes. Read as it is, without looking at the work tree, which in a large one takes long.
    const auto references = runInModule(
        gitModule, {QStringLiteral("for-each-ref"), QStringLiteral("--format=%(objectname) %(refname)")}, quietBytes);
    if (!references.ok())
        return references.error();
    const auto index = runInModule(gitModule, {QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("-z")},
                                   quietBytes);
    if (!index.ok())
        return index.error();
    QByteArray state = references.value().stdoutData + '\0' + index.value().stdoutData;
    // HEAD: the branch it names, else (detached) the commit; neither while a new branch is unborn.
    for (const QStringList& head : {QStringList{QStringLiteral("symbolic-ref"), QStringLiteral("-q"), QStringLiteral("HEAD")},
                                    QStringList{QStringLiteral("rev-parse"), QStringLiteral("-q"), QStringLiteral("--verify"),
                                                QStringLiteral("HEAD")}}) {
        const auto named = runInModule(gitModule, head, quietBytes);
        state += '\0' + (named.ok() ? named.value().stdoutData : QByteArray("-"));
    }
    // A run git stopped may leave its operation begun with nothing else changed (a merge that
    // could not take the index lock leaves MERGE_HEAD).
    static const QStringList operations{QStringLiteral("MERGE_HEAD"), QStringLiteral("CHERRY_PICK_HEAD"),
                                        QStringLiteral("REVERT_HEAD"), QStringLiteral("rebase-merge"),
                                        QStringLiteral("rebase-apply"), QStringLiteral("sequencer"),
                                        QStringLiteral("BISECT_LOG")};
    const QDir gitDirectory(gitModule.gitDirectory());
    for (const QString& operation : operations)
        if (QFileInfo::exists(gitDirectory.filePath(operation)))
            state += '\0' + operation.toUtf8();
    return state;
}

} // namespace krel::git::repository
