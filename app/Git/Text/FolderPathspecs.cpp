/*
 * Counts, for each folder, the distinct listed paths and the distinct chosen paths below it at any
 * depth; equal counts mean the folder can stand for its files. A last pass swaps each chosen path
 * for its outermost such folder and drops repeats, keeping first-seen order.
 */
#include "Git/Text/FolderPathspecs.h"

#include <QHash>
#include <QSet>

namespace krel {

namespace {

// Calls `visit` with each folder holding `path`, the outermost first, each ending in '/'.
template<typename Visit>
void forEachFolder(const QString& path, Visit visit)
{
    for (qsizetype slash = path.indexOf(u'/'); slash > 0; slash = path.indexOf(u'/', slash + 1))
        visit(path.left(slash + 1));
}

} // namespace

QStringList folderPathspecs(const QStringList& chosen, const QStringList& listed)
{
    const QSet<QString> listedSet(listed.cbegin(), listed.cend());
    QHash<QString, qsizetype> listedInFolder;
    for (const QString& path : listedSet)
        forEachFolder(path, [&](const QString& folder) { ++listedInFolder[folder]; });
    const QSet<QString> chosenSet(chosen.cbegin(), chosen.cend());
    QHash<QString, qsizetype> chosenInFolder;
    // An unlisted path must not count, or it could make up for a listed one that was not chosen.
    for (const QString& path : chosenSet)
        if (listedSet.contains(path))
            forEachFolder(path, [&](const QString& folder) { ++chosenInFolder[folder]; });

    QStringList pathspecs;
    QSet<QString> named;
    for (const QString& path : chosen) {
        QString spec = path;
        bool covered = false;
        forEachFolder(path, [&](const QString& folder) {
            // With a/x, a/b/y and a/b/z listed and the last two chosen, "a/" has 2 of 3 and "a/b/"
            // 2 of 2, so both become "a/b/". The test above zero rejects folders with nothing
            // listed, where 0 equals 0.
            if (!covered && chosenInFolder.value(folder) == listedInFolder.value(folder) && listedInFolder.value(folder) > 0) {
                spec = folder;
                covered = true;
            }
        });
        if (!named.contains(spec)) {
            named.insert(spec);
            pathspecs << spec;
        }
    }
    return pathspecs;
}

} // namespace krel
