#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace krel {

class RepositoryList;

// What a scan reads of the list, copied on the GUI thread so that the worker reads nothing the
// GUI thread may change meanwhile.
struct RepositoryScanSettings {
    QStringList sourceDirs; // as stored, each ending with "/"
    QStringList ignore;     // without a trailing "/"
    int depth = 0;

    static RepositoryScanSettings of(const RepositoryList& list);
};

// Finds the repositories in the source folders: a folder holding a ".git" folder (a repository)
// or a ".git" file of a linked worktree, searched `depth` levels down (the folder itself is level
// 1) and not below a repository once found. Symbolic links are not followed; submodules and bare
// repositories are not listed.
class RepositoryScan {
public:
    // Gets the repositories found so far, on the scanning thread.
    using Found = std::function<void(const QString& path)>;

    // Any thread. Every source folder but the home folder, in order.
    static QStringList scanSourceFolders(const RepositoryScanSettings& settings, const Found& found = {});
    static QStringList findRepositories(const QString& folder, const QStringList& ignore, int depth,
                                        const Found& found = {});
    // Whether the path is covered by an ignore entry: the entry itself and what lies below it.
    static bool isIgnored(const QString& path, const QStringList& ignore);
    static bool isHomeFolder(const QString& folder);

    // GUI thread. Optionally forgets every repository and the ignore list first, scans the
    // source folders off the GUI thread, adds what it finds to the list as it goes, saves, then
    // runs `done` on the GUI thread unless `context` is gone by then.
    static void rescan(RepositoryList& list, bool reset, QObject* context, std::function<void()> done);
    // The same for one folder, whatever the source folders are; `done` gets how many it found.
    static void scanFolder(RepositoryList& list, const QString& folder, QObject* context,
                           std::function<void(int found)> done);

private:
    static void run(RepositoryList& list, std::function<void(const Found&)> work, QObject* context,
                    std::function<void(int found)> done);
};

} // namespace krel
