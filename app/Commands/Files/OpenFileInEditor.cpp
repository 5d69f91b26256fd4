/*
 * Opens files in other desktop applications, either in place or as a copy taken from a revision.
 * For a revision, the copy is written and its permissions narrowed in a first step, and only then
 * does a second step choose the application and launch it. All launches end in the same function,
 * which checks that the file exists and reports a failure to the tab, if there still is one.
 */
#include "Commands/Files/OpenFileInEditor.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Blob/Blob.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Runs/Environment/PrivateTempDir.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/DesktopApplications.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace krel::OpenFileInEditor {

bool isLaunchable(const QString& path)
{
    static const char* const launchable[] = {"application/x-executable",      "application/x-desktop",
                                             "application/x-sharedlib",       "application/x-ms-dos-executable",
                                             "application/x-msdownload",      "application/vnd.microsoft.portable-executable",
                                             "application/x-java-archive"};
    // inherits also follows parent types, so the short list covers more than it names: a shell
    // script counts because its type descends from application/x-executable in the shared MIME
    // database.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const char* name : launchable)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

void launch(SheetHost* host, const QString& desktopId, const QString& path)
{
    const auto explain = [host](const QString& reason) {
        if (host)
            CommandSupport::explain(*host, reason);
    };
    // An editor handed a missing file shows an empty document, as if that were the file.
    if (!QFileInfo::exists(path)) {
        explain(QObject::tr("“%1” could not be opened: it is not in the working tree.").arg(QFileInfo(path).fileName()));
        return;
    }
    QString failure;
    if (!DesktopApplications::launch(desktopId, {path}, &failure))
        explain(QObject::tr("“%1” could not be opened: %2").arg(QFileInfo(path).fileName(), failure));
}

void launchDefault(SheetHost* host, const QString& path)
{
    if (const auto application = DesktopApplications::defaultFor(path))
        launch(host, application->desktopId, path);
}

void execute(SheetHost& host, const Sha& sha, const QString& filepath, const std::optional<QString>& application)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    const GitModulePtr module = document->gitModule();
    CommandSupport::runInOrder<std::optional<QString>>(
        [module, sha, filepath]() -> std::optional<QString> {
            // A folder for each call keeps the file's own name free, so two revisions of the same
            // file do not overwrite each other.
            const QString folder = PrivateTempDir::uniqueFolder();
            if (folder.isEmpty())
                return std::nullopt;
            const auto written = git::blob::saveToFolder(*module, sha, filepath, folder);
            // A private copy that nothing can run as a program.
            if (written && !QFile::setPermissions(*written, QFile::ReadOwner | QFile::WriteOwner))
                return std::nullopt;
            return written;
        },
        [target = WeakSheetHost(host), application](std::optional<QString> written) {
            // No value means that the folder, the save or the permissions failed; a copy that is
            // not fully prepared is not opened.
            if (!written)
                return;
            // An application given by the caller skips both the type check and the lookup of the
            // default one. The check needs the written copy, as the type is found from the file
            // itself.
            std::optional<QString> id = application;
            // The default handler of a launcher or a script would run it.
            if (!id && isLaunchable(*written))
                return;
            if (!id) {
                if (const auto preferred = DesktopApplications::defaultFor(*written))
                    id = preferred->desktopId;
            }
            // The tab may have closed while the copy was written; the file still opens then, and
            // only a failure message is lost.
            if (id)
                launch(target.get(), *id, *written);
        });
}

} // namespace krel::OpenFileInEditor
