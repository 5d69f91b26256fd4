/*
 * Asks for a destination, then writes the diff of the chosen uncommitted files there. The panel's
 * callback queues a step that builds the patch text and writes it, and a second step takes the
 * outcome, showing the error or remembering the folder as the next starting point. The host is
 * held weakly across both waits, since the tab can close while the panel is open or while git
 * runs.
 */
#include "Commands/Patch/ShowSaveAsPatchPanelCommand.h"

#include "Commands/CommandPanels.h"
#include "Commands/CommandSupport.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace krel::ShowSaveAsPatchPanelCommand {

QString suggestedName(const QString& repositoryPath, const QTime& time)
{
    // The long format without its time zone: hours, minutes and seconds as the user reads them.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    QString clock = QLocale().toString(time, format.trimmed());
    // A colon is not allowed in Windows file names. With the format HH:mm:ss, the time 14:05:09
    // and the repository /work/app give "app-14-05-09.patch".
    clock.replace(u':', u'-').replace(u' ', u'-');
    return QFileInfo(repositoryPath).fileName() + u'-' + clock + QStringLiteral(".patch");
}

void execute(SheetHost& host, const std::vector<ChangedFile>& changedFiles, bool amend)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule())
        return;
    const GitModulePtr module = host.repositoryDocument()->gitModule();
    // Going through a set drops duplicates, but a QSet has no fixed order, so the files may be
    // handed on in another order than the caller's.
    const QSet<ChangedFile> unique(changedFiles.begin(), changedFiles.end());
    const std::vector<ChangedFile> files(unique.begin(), unique.end());
    CommandPanels::save(
        host.sheetParent(),
        {QObject::tr("Save as Patch"), UserDefaults::standard().recentPatchDirectory().value_or(QDir::homePath()),
         suggestedName(module->path(), QTime::currentTime())},
        [target = WeakSheetHost(host), module, files, amend](std::optional<QString> destination) {
            if (!destination || !target)
                return;
            CommandSupport::runInOrder<CommandSupport::Outcome>(
                [module, files, amend, destination = *destination]() -> CommandSupport::Outcome {
                    const auto text = git::workingDirectory::changedFilesPatchText(*module, files, amend);
                    if (!text.ok())
                        return text.error();
                    // QSaveFile writes to a temporary file and replaces the destination only on
                    // commit, so a failed write leaves an existing patch as it was. A short write
                    // counts as a failure too.
                    QSaveFile file(destination);
                    const QByteArray& bytes = text.value();
                    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                        return ResultError(ResultError::Kind::generic,
                                           "Cannot save '" + destination + "': " + file.errorString());
                    return std::monostate{};
                },
                [target, folder = QFileInfo(*destination).absolutePath()](CommandSupport::Outcome outcome) {
                    if (!outcome.ok()) {
                        if (target)
                            target->repositoryDocument()->showError(outcome.error());
                        return;
                    }
                    // Reached only after a successful write, so a folder that could not be written
                    // to is not offered next time.
                    UserDefaults::standard().setRecentPatchDirectory(folder);
                });
        });
}

} // namespace krel::ShowSaveAsPatchPanelCommand
