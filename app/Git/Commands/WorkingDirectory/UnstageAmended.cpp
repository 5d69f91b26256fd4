/*
 * Unstages files during an amend by writing index records and feeding them to one git update-index
 * run. amendedIndexRecords turns each file into removals and entries that point to the earlier
 * object, with modes that modesBeforeHead reads from a diff against the amend base. The object
 * comes from the file itself, so only the modes need that extra git run.
 */
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"

#include "Git/Commands/AmendBase.h"
#include "Git/Commands/IndexLockRetry.h"
#include "Git/Repository/ModuleRun.h"

#include <algorithm>

namespace krel::git::workingDirectory {

namespace {

using ChangeType = ChangedFile::ChangeType;

// Guards the dereferences in amendedIndexRecords: treeIsh and fileMode are read there without
// another check.
bool contributes(const ChangedFile& file) { return file.staged() && file.treeIsh() && file.fileMode(); }

// The entry is set back to an object of the earlier commit (not taken out of the index).
bool setsAnEntry(const ChangedFile& file)
{
    return contributes(file) && (file.changeType() == ChangeType::renamed ? file.oldPath().has_value() : !file.isNew());
}

// Mode 0 tells update-index to drop the path. The NUL ends the record because the command runs
// with -z.
QString removeRecord(const QString& path)
{
    return QStringLiteral("0 0000000000000000000000000000000000000000\t") + path + QChar(u'\0');
}

QString setRecord(const QString& mode, const QString& object, const QString& path)
{
    return mode + ' ' + object + '\t' + path + QChar(u'\0');
}

// The modes of the changed paths in the commit before HEAD. The amend list holds only the index
// side's mode, which a deleted file does not have and a changed mode does not show.
QHash<QString, QString> modesBeforeHead(const GitModule& gitModule)
{
    QHash<QString, QString> modes;
    const auto base = revisions::amendBase(gitModule);
    // Failure gives an empty map, not an error; the callers' default modes then apply.
    if (!base.ok())
        return modes;
    const auto response = runInModule(gitModule,
                                      {QStringLiteral("diff-index"), QStringLiteral("-z"), QStringLiteral("--cached"),
                                       QStringLiteral("--no-renames"), base.value(), QStringLiteral("--")},
                                      {.silent = true});
    if (!response.ok())
        return modes;
    const QStringList pieces = response.value().stdoutText.split(QChar(u'\0'));
    // With -z the pieces alternate between meta data and path, and --no-renames keeps it to one
    // path each. From ":100755 100644 ..." the six characters after the colon give the old mode,
    // 100755. The empty piece after the last NUL is never read as a record.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        const QStringView meta = pieces[i];
        if (!meta.startsWith(u':') || meta.size() < 7)
            break;
        const QString mode = meta.mid(1, 6).toString();
        // Mode 000000 means the base commit lacks the path, so there is no mode to restore.
        if (mode != QStringLiteral("000000"))
            modes.insert(pieces[i + 1], mode);
    }
    return modes;
}

} // namespace

QByteArray amendedIndexRecords(const std::vector<ChangedFile>& entries, const QHash<QString, QString>& treeModes)
{
    const QString regularFile = QStringLiteral("100644");
    QString text;
    for (const ChangedFile& file : entries) {
        if (!contributes(file))
            continue;
        const QString& object = *file.treeIsh();
        // Undoing a rename takes two records: the new name leaves the index and the old one
        // returns.
        if (file.changeType() == ChangeType::renamed) {
            text += removeRecord(file.path());
            if (file.oldPath())
                text += setRecord(treeModes.value(*file.oldPath(), regularFile), object, *file.oldPath());
        } else if (file.isNew()) {
            text += removeRecord(file.path());
        } else if (file.changeType() == ChangeType::deleted) {
            // A deleted script with tree mode 100755 gets that mode back; if the map lacks it, it
            // returns as 100644.
            text += setRecord(treeModes.value(file.path(), regularFile), object, file.path());
        } else {
            // The tree's mode comes first so that a change from 100644 to 100755 is undone too;
            // the index's mode is only the fallback.
            text += setRecord(treeModes.value(file.path(), *file.fileMode()), object, file.path());
        }
    }
    return text.toUtf8();
}

GitResult<std::monostate> unstageAmended(const GitModule& gitModule, const std::vector<ChangedFile>& entries,
                                         const std::shared_ptr<JobMonitor>& monitor)
{
    // Spares the extra git run when the records would only remove paths.
    const bool needsModes = std::any_of(entries.begin(), entries.end(), setsAnEntry);
    const QByteArray input = amendedIndexRecords(entries, needsModes ? modesBeforeHead(gitModule) : QHash<QString, QString>());
    if (input.isEmpty())
        return std::monostate();
    ProcessOutputHandler handler(monitor);
    const QStringList arguments{QStringLiteral("update-index"), QStringLiteral("-z"), QStringLiteral("--index-info")};
    return IndexLockRetry::finish(runInModule(gitModule, arguments, input, IndexLockRetry::options(handler)), handler,
                                  QStringLiteral("unstage failed"), QStringLiteral("unstaged"));
}

} // namespace krel::git::workingDirectory
