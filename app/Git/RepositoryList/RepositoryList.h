#pragma once

#include "GitValues/RepositoryEntry.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

namespace krel {

class UserDefaults;

// The application-wide list of known repositories, the source folders the scan searches, how
// deep it goes and the paths it leaves alone, kept in "repositories.toml". GUI thread only:
// workers get copies (see RepositoryScan). Changes are not saved by themselves: callers save.
class RepositoryList : public QObject {
    Q_OBJECT
public:
    static constexpr quint8 defaultScanDepth = 5;

    // Created and loaded on first use.
    static RepositoryList& shared();
    // A list kept in `filePath` (nothing is read or written without one); `legacyFilePath` is the
    // older JSON list imported once when the file does not exist, with the older settings in
    // `defaults`. Not loaded yet.
    RepositoryList(std::optional<QString> filePath, std::optional<QString> legacyFilePath, UserDefaults& defaults);

    const QStringList& sourceDirs() const { return sourceDirs_; }
    // Where folder choosers start: the first source folder, else the home folder.
    QString startFolder() const;
    // Stored with a trailing "/" each.
    void setSourceDirs(const QStringList& folders);
    quint8 scanDepth() const { return scanDepth_; }
    void setScanDepth(quint8 depth) { scanDepth_ = depth; }
    const QStringList& ignore() const { return ignore_; }
    const QList<RepositoryEntry>& repositories() const { return repositories_; }

    void load();
    // Failures are logged; the list stays as it is and the next save tries again.
    void save() const;

    // Paths are equal when their texts are canonically equivalent (both Unicode normal forms).
    std::optional<RepositoryEntry> repository(const QString& path) const;
    // The alias, else the folder name.
    QString displayName(const QString& path) const;
    // The display name, followed by " (folder)" naming the first folder, counted from the end,
    // in which the path differs from another entry of the same display name.
    QString distinguishedName(const QString& path) const;
    // Stamps the repository with the current time, adding it when it is not listed.
    RepositoryEntry markOpened(const QString& path);
    // Appends the paths not listed yet; with `opened` stamps every given path.
    void addRepositories(const QStringList& paths, bool opened);
    // An alias equal to the folder name is stored as none. Emits repositoryInfoChanged.
    void setAlias(const QString& alias, const QString& path);
    // Takes the entries out and ignores their paths, so that scans do not bring them back.
    void removeRepositories(const QStringList& paths);
    // Absolute folders, each ending with "/": their repositories go, the folders are ignored.
    void ignoreFolders(const QStringList& folders);
    // Forgets every repository and the ignore list.
    void reset();
    // Opened entries, most recent first (equal times in list order), at most `count`.
    QList<RepositoryEntry> recentRepositories(int count) const;

    // Tells the views that follow the list that a bulk change (scan, removal) ended.
    void postDataUpdated() { emit dataUpdated(); }

    // The folders between the first source folder that contains the path and the path's
    // folder ("group/sub"); none directly in that folder or outside all of them.
    static std::optional<QString> relativeFolder(const QString& path, const QStringList& sourceDirs);
    static QStringList normalizedDirectoryPaths(const QStringList& folders);

signals:
    // After every change of the list, for views that follow it.
    void changed();
    // A bulk change ended: the repository manager rebuilds.
    void dataUpdated();
    // A repository's alias changed: tabs showing it take the new name.
    void repositoryInfoChanged(const QString& path);

private:
    std::optional<qsizetype> indexOf(const QString& path) const;
    void append(RepositoryEntry entry);
    void rebuildIndex();
    static QString key(const QString& path);

    std::optional<QString> filePath_;
    std::optional<QString> legacyFilePath_;
    UserDefaults& defaults_;
    QStringList sourceDirs_;
    quint8 scanDepth_ = defaultScanDepth;
    QStringList ignore_;
    QList<RepositoryEntry> repositories_;
    QHash<QString, qsizetype> index_; // first entry of each path, by its canonical form
};

} // namespace krel
