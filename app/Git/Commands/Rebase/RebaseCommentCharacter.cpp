/*
 * Finds the comment character for a rebase by collecting the messages git may write and striking
 * out each candidate that begins one of their lines. The two entry points differ only in their
 * source: a log range before the start, and the state folder's files once the rebase runs. A
 * source that cannot be read adds no messages, so with none at all the result is "#".
 */
#include "Git/Commands/Rebase/RebaseCommentCharacter.h"

#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace krel {

namespace rebasecomment {

namespace {

// Full messages of the commits of the range, each without a limit on its lines.
QStringList messagesOf(const GitModule& gitModule, const QStringList& range)
{
    // Messages contain line breaks themselves, so -z ends each with a NUL for the split below.
    QStringList arguments{QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("-z"),
                          QStringLiteral("--format=%B")};
    arguments << range << QStringLiteral("--");
    const auto response = runInModule(gitModule, arguments);
    return response.ok() ? response.value().stdoutText.split(QChar(0), Qt::SkipEmptyParts) : QStringList();
}

QString readTrimmed(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

QChar characterFor(const QStringList& messages)
{
    // Lines "#12 crash" and "; note" strike out "#" and ";", which leaves "@" as the first
    // candidate.
    QString unused = candidates;
    for (const QString& message : messages)
        for (const QStringView line : QStringView(message).split(u'\n'))
            if (!line.isEmpty())
                unused.remove(line.front());
    // With every candidate taken git itself gives up; the rarest one loses the least.
    return unused.isEmpty() ? QChar(u'^') : unused.front();
}

bool isCommentLine(QStringView line)
{
    return !line.isEmpty() && candidates.contains(line.front());
}

QChar forNewRebase(const GitModule& gitModule, const QString& base)
{
    QStringList range{QStringLiteral("HEAD")};
    if (!base.isEmpty())
        range << QStringLiteral("--not") << base;
    return characterFor(messagesOf(gitModule, range));
}

QChar forRebaseInProgress(const GitModule& gitModule)
{
    const QDir rebase(QDir(gitModule.gitDirectory()).filePath(QStringLiteral("rebase-merge")));
    const QString origHead = readTrimmed(rebase.filePath(QStringLiteral("orig-head")));
    const QString onto = readTrimmed(rebase.filePath(QStringLiteral("onto")));
    QStringList messages;
    // Without both ids the range is unknown, and the archive alone decides.
    if (!origHead.isEmpty() && !onto.isEmpty())
        messages = messagesOf(gitModule, {origHead, QStringLiteral("--not"), onto});
    QFile archive(rebase.filePath(archiveName));
    // Content that is no JSON object yields no entries, and a value that is no string becomes an
    // empty message, which rules nothing out.
    if (archive.open(QIODevice::ReadOnly))
        for (const QJsonValue& message : QJsonDocument::fromJson(archive.readAll()).object())
            messages << message.toString();
    return characterFor(messages);
}

} // namespace rebasecomment

} // namespace krel
