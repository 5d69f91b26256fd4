/*
 * Finds edits without any record of the stop, by rebuilding git's own output from the stages in
 * the index. Each path goes through the same round: list the stages, write them as files 2, 1 and
 * 3 in a private folder, run merge-file on them, compare. A git failure while stages or blobs are
 * read ends the whole call with that error.
 */
#include "Git/Commands/Merge/EditedConflicts.h"
#include "Git/Repository/LiteralPathspecs.h"

#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Runs/Environment/PrivateTempDir.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>

namespace krel::git::merge {

namespace {

// The markers with whatever git wrote after them (a branch, a commit) taken off.
QByteArray withBareMarkers(const QByteArray& text)
{
    // A line "<<<<<<< HEAD" becomes "<<<<<<<", while a line of eight "<" stays, as its eighth
    // character is not a space.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        for (const char* marker : {"<<<<<<<", ">>>>>>>", "|||||||"})
            if (line.startsWith(marker) && (line.size() == 7 || line[7] == ' '))
                line = marker;
    return lines.join('\n');
}

} // namespace

GitResult<QStringList> editedSinceStop(const GitModule& gitModule, const QStringList& paths)
{
    QStringList edited;
    const QString folder = PrivateTempDir::uniqueFolder();
    if (folder.isEmpty())
        return edited;
    const auto removeCopies = qScopeGuard([&folder] { QDir(folder).removeRecursively(); });
    const auto style = runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("merge.conflictStyle")});
    const QString conflictStyle = style.ok() ? style.value().stdoutText.trimmed() : QString();
    for (const QString& path : paths) {
        const auto stages = runInModule(gitModule, literalPathspecs({QStringLiteral("ls-files"), QStringLiteral("-u"),
                                                                     QStringLiteral("-z"), QStringLiteral("--"), path}));
        if (!stages.ok())
            return stages.error();
        QMap<int, QString> blobs; // stage number: blob id
        for (const QString& entry : stages.value().stdoutText.split(u'\0', Qt::SkipEmptyParts)) {
            // Before the tab stand mode, id and stage, so 100644, an id and 2 put that id under
            // key 2; spaces in the path cannot disturb the split.
            const QStringList fields = entry.section(u'\t', 0, 0).split(u' ');
            if (fields.size() == 3)
                blobs.insert(fields[2].toInt(), fields[1]);
        }
        // A side that deleted the file leaves nothing to merge again.
        if (!blobs.contains(2) || !blobs.contains(3))
            continue;
        QStringList files;
        // merge-file expects ours, base, theirs in this order. When both sides added the file
        // there is no stage 1, and an empty file serves as the base.
        for (int stage : {2, 1, 3}) {
            const QString file = QDir(folder).filePath(QString::number(stage));
            QByteArray bytes;
            if (blobs.contains(stage)) {
                const auto blob = runInModule(gitModule, {QStringLiteral("cat-file"), QStringLiteral("blob"), blobs[stage]},
                                              {.out = StreamOutput::bytes()});
                if (!blob.ok())
                    return blob.error();
                bytes = blob.value().stdoutData;
            }
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                return edited;
            files.append(file);
        }
        QStringList merge{QStringLiteral("merge-file"), QStringLiteral("-p")};
        if (conflictStyle == u"diff3" || conflictStyle == u"zdiff3")
            merge << QStringLiteral("--") + conflictStyle;
        merge += files;
        // Its exit status counts the conflicts.
        const auto merged = runInModule(gitModule, merge, {.out = StreamOutput::bytes(), .silent = true});
        // Two conflicts give exit status 2, so a normal conflicted merge arrives as an error, and
        // its text is taken from there.
        const QByteArray written = merged.ok() ? merged.value().stdoutData : merged.error().stdoutData;
        QFile shown(QDir(gitModule.workTree()).filePath(path));
        if (!shown.open(QIODevice::ReadOnly))
            continue;
        // Both texts are stripped because merge-file labels the markers with the temporary file
        // names, not with branch names.
        if (withBareMarkers(shown.readAll()) != withBareMarkers(written))
            edited.append(path);
    }
    return edited;
}

} // namespace krel::git::merge
