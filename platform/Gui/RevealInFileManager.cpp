/*
 * Asks the file manager over the session bus to select the paths and returns at once. The reply
 * arrives later through the event loop; an error there, such as no service under that name, leads
 * to opening a folder instead. Only that second attempt can reach the caller's callback.
 */
#include "platform/Gui/RevealInFileManager.h"

#include "platform/DesktopApplications.h"
#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QObject>
#include <QUrl>

namespace krel {

namespace {

// The folder itself, or the one that holds a file: a file's own application would open the file.
void openFolderOf(const QString& path, const std::function<void(const QString&)>& failed)
{
    // A path that does not exist is no directory either, so its parent is taken: /a/b.txt gives
    // /a.
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QString reason;
    const auto application = DesktopApplications::defaultFor(folder);
    if (!application)
        reason = QObject::tr("no application is set to open folders");
    else if (DesktopApplications::launch(application->desktopId, {folder}, &reason))
        return;
    logWarning(QStringLiteral("Cannot open folder '") + folder + QStringLiteral("': ") + reason);
    if (failed)
        failed(reason);
}

} // namespace

void revealInFileManager(const QStringList& paths, std::function<void(const QString& reason)> failed)
{
    // Also guards paths.first() below, which needs a list with at least one entry.
    if (paths.isEmpty())
        return;
    QStringList uris;
    for (const QString& path : paths)
        uris.append(QUrl::fromLocalFile(path).toString());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes the URIs and a startup id; both arguments must be there for the call to
    // match its signature.
    call << uris << QString();
    // Asynchronous: a file manager that starts on demand must not hold up the interface.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    // The watcher has no parent, so the handler disposes of it, with deleteLater because it is
    // still emitting the signal. The first path and the callback are captured by value, as the
    // function has returned by then.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [first = paths.first(), failed = std::move(failed)](QDBusPendingCallWatcher* w) {
                         const QDBusPendingReply<> reply = *w;
                         if (reply.isError()) {
                             logInfo(QStringLiteral("No file manager on the session bus (") +
                                     reply.error().message() + QStringLiteral("); opening the folder"));
                             openFolderOf(first, failed);
                         }
                         w->deleteLater();
                     });
}

} // namespace krel
