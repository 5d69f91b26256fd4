/*
 * Searches folders for things an editor can open: recursively for folders that hold a subfolder of
 * a given name, and directly inside one folder for Xcode projects and packages. Both go through
 * the same unsorted listing, so results come in the order the file system gives.
 */
#include "platform/FileHelper.h"

#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

namespace krel {

namespace {

QFileInfoList directEntries(const QString& folder)
{
    // Hidden entries are included so that names with a leading dot can be found.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::NoSort);
}

} // namespace

void FileHelper::findSubdirectories(const QString& name, const QString& folder, QStringList& result, int level)
{
    // `level` counts the folders still to be listed along a path: with 2 and "/a", "/a" and "/a/b"
    // are listed but "/a/b/c" is not. The limit also ends the recursion when symbolic links form a
    // loop.
    if (level <= 0)
        return;
    if (!QFileInfo(folder).isDir()) {
        logWarning(QStringLiteral("Cannot list '") + folder + u'\'');
        return;
    }
    // Subfolders are only collected during the listing, because a match found later in it ends the
    // search of this folder and discards them.
    QStringList descend;
    for (const QFileInfo& entry : directEntries(folder)) {
        // A link to a folder is followed, but its own name is not compared with `name`. Matches
        // below it are reported under the target's path.
        if (entry.isSymLink()) {
            const QFileInfo target(entry.symLinkTarget());
            if (target.exists() && target.isDir())
                descend.append(target.absoluteFilePath());
        } else if (entry.isDir()) {
            if (entry.fileName() == name) {
                result.append(folder);
                return;
            }
            descend.append(entry.absoluteFilePath());
        }
    }
    for (const QString& sub : descend)
        findSubdirectories(name, sub, result, level - 1);
}

QStringList FileHelper::getXCodeProjects(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& entry : directEntries(folder)) {
        const QString suffix = entry.suffix();
        // Projects and workspaces are folders on disk, so a plain file with such a suffix does not
        // count.
        if ((entry.isDir() && (suffix == u"xcodeproj" || suffix == u"xcworkspace"))
            || entry.fileName() == u"Package.swift")
            found.append(entry.absoluteFilePath());
    }
    return found;
}

} // namespace krel
