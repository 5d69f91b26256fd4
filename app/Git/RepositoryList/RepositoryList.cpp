/*
 * Keeps the known repositories in memory, with the source folders, scan depth and ignore list
 * stored beside them. Entries live in repositories_ in list order, and index_ maps each normalized
 * path to a position there, so whatever changes the list must keep the index in step. Loading
 * reads the current file or, when that does not exist, imports the older one. The changing methods
 * announce themselves through changed() and do not save on their own.
 */
#include "Git/RepositoryList/RepositoryList.h"

#include "CoreBindings/Files/BtRepositoryListFile.h"
#include "Git/RepositoryList/LegacyRepositoryList.h"
#include "platform/CorruptFile.h"
#include "platform/FileManagerExtensions.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace krel {

namespace {

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

RepositoryList& RepositoryList::shared()
{
    // Created and loaded on first use, before any caller sees it, and never deleted, so it stays
    // valid while other statics are destroyed at exit.
    static RepositoryList* instance = [] {
        auto* list = new RepositoryList(FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::RepositoriesToml),
                                        FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::RepositoriesJson),
                                        UserDefaults::standard());
        list->load();
        return list;
    }();
    return *instance;
}

RepositoryList::RepositoryList(std::optional<QString> filePath, std::optional<QString> legacyFilePath,
                               UserDefaults& defaults)
    : filePath_(std::move(filePath)), legacyFilePath_(std::move(legacyFilePath)), defaults_(defaults)
{
}

QString RepositoryList::startFolder() const
{
    // The first source folder, or the home folder when there is none.
    return sourceDirs_.value(0, QDir::homePath());
}

void RepositoryList::setSourceDirs(const QStringList& folders)
{
    sourceDirs_ = normalizedDirectoryPaths(folders);
    emit changed();
}

void RepositoryList::load()
{
    if (!filePath_)
        return;
    auto loaded = BtRepositoryListFile::load(*filePath_);
    bool imported = false;
    // Only a missing file leads to the import; one that exists but fails to load must not be
    // replaced by the older list.
    if (!loaded.ok() && loaded.error().kind == ResultError::Kind::notFound) {
        loaded = LegacyRepositoryList::load(legacyFilePath_, defaults_);
        // A first start has neither list: that is no error.
        if (!loaded.ok() && loaded.error().kind == ResultError::Kind::notFound) {
            logInfo(QStringLiteral("No repository list yet: ") + QUrl::fromLocalFile(*filePath_).toString());
            return;
        }
        if (!loaded.ok()) {
            logError(QStringLiteral("failed to load repos from repositories.json\n") + loaded.error().description());
            return;
        }
        imported = true;
    } else if (!loaded.ok()) {
        logError(QStringLiteral("failed to load repos from ") + QUrl::fromLocalFile(*filePath_).toString() + u'\n' +
                 loaded.error().description());
        // The list in memory is empty at this point, so a later save to the same path would write
        // over what the file held.
        setCorruptFileAside(*filePath_, QStringLiteral("repository list"));
        return;
    }
    const BtRepositoryListFile::Contents& contents = loaded.value();
    sourceDirs_ = normalizedDirectoryPaths(contents.sourceDirs);
    scanDepth_ = contents.scanDepth;
    ignore_ = contents.ignore;
    repositories_ = contents.repositories;
    // Must come before changed(), since listeners may look up paths at once.
    rebuildIndex();
    // Writes the imported list to the new file, so the next start finds it and skips the import.
    if (imported)
        save();
    emit changed();
}

void RepositoryList::save() const
{
    if (!filePath_)
        return;
    // 20 was once written for "unlimited"; the scan treats it as the default.
    const BtRepositoryListFile::Contents contents{sourceDirs_, scanDepth_ == 20 ? defaultScanDepth : scanDepth_, ignore_,
                                                  repositories_};
    if (auto error = BtRepositoryListFile::save(*filePath_, contents))
        logError(QStringLiteral("Failed to save repository manager: ") + error->description());
}

QString RepositoryList::key(const QString& path)
{
    // The same name can be stored composed or decomposed: "é" as one code point or as "e" plus an
    // accent. Both give one key, while the entry keeps the path as it was written.
    return path.normalized(QString::NormalizationForm_C);
}

void RepositoryList::rebuildIndex()
{
    // Positions shift when entries are removed, so the index is built anew instead of patched.
    index_.clear();
    index_.reserve(repositories_.size());
    // Lookups take the first entry of a path.
    for (qsizetype i = 0; i < repositories_.size(); ++i) {
        const QString k = key(repositories_[i].path);
        if (!index_.contains(k))
            index_.insert(k, i);
    }
}

// The position holds only until the next removal or reset.
std::optional<qsizetype> RepositoryList::indexOf(const QString& path) const
{
    const auto found = index_.constFind(key(path));
    if (found == index_.cend())
        return std::nullopt;
    return *found;
}

void RepositoryList::append(RepositoryEntry entry)
{
    // Callers check indexOf first, because inserting a known key would repoint it. The size before
    // the append is the new entry's position.
    index_.insert(key(entry.path), repositories_.size());
    repositories_.append(std::move(entry));
}

std::optional<RepositoryEntry> RepositoryList::repository(const QString& path) const
{
    if (const auto at = indexOf(path))
        return repositories_[*at];
    return std::nullopt;
}

QString RepositoryList::displayName(const QString& path) const
{
    if (const auto entry = repository(path))
        return entry->title();
    // An unknown path still gets a name, from a temporary entry that is not stored.
    return RepositoryEntry{path, {}, {}}.defaultName();
}

QString RepositoryList::distinguishedName(const QString& path) const
{
    const QString name = displayName(path);
    const QString own = key(path);
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    for (const RepositoryEntry& other : repositories_) {
        // Entries for the same path are no rivals, so only another path with an equal title
        // counts.
        if (key(other.path) == own || other.title() != name)
            continue;
        const QStringList others = other.path.split(u'/', Qt::SkipEmptyParts);
        // Walks back from the end to the first component that differs: "/work/a/app" against
        // "/work/b/app" agrees at "app", differs at "a", and gives "app (a)". The first rival in
        // the list decides.
        qsizetype back = 1;
        while (back <= components.size() && back <= others.size()
               && components[components.size() - back] == others[others.size() - back])
            ++back;
        if (back <= components.size())
            return name + QStringLiteral(" (") + components[components.size() - back] + u')';
        // All components matched, as for "/app" against "/work/app", so nothing is left to tell
        // them apart by.
        return name;
    }
    return name;
}

RepositoryEntry RepositoryList::markOpened(const QString& path)
{
    // Copied before changed() is emitted, so the result holds even if a listener alters the list.
    RepositoryEntry stored;
    if (const auto at = indexOf(path)) {
        repositories_[*at].opened = now();
        stored = repositories_[*at];
    } else {
        stored = RepositoryEntry{path, std::nullopt, now()};
        append(stored);
    }
    emit changed();
    return stored;
}

void RepositoryList::addRepositories(const QStringList& paths, bool opened)
{
    if (paths.isEmpty())
        return;
    // One time for the whole batch, so its entries tie in recentRepositories and stay in list
    // order.
    const qint64 time = now();
    for (const QString& path : paths) {
        // A path repeated within the batch finds the entry just appended and is not added twice.
        // Without `opened`, known entries keep their time.
        if (const auto at = indexOf(path)) {
            if (opened)
                repositories_[*at].opened = time;
        } else {
            append(RepositoryEntry{path, std::nullopt, opened ? std::optional(time) : std::nullopt});
        }
    }
    emit changed();
}

void RepositoryList::setAlias(const QString& alias, const QString& path)
{
    const auto at = indexOf(path);
    if (!at)
        return;
    RepositoryEntry& entry = repositories_[*at];
    // A cleared name falls back to the folder's: a blank row could be neither read nor found.
    const bool none = alias.trimmed().isEmpty() || alias == entry.defaultName();
    const std::optional<QString> stored = none ? std::nullopt : std::optional(alias);
    // An unchanged alias emits nothing.
    if (stored == entry.alias)
        return;
    entry.alias = stored;
    emit changed();
    emit repositoryInfoChanged(entry.path);
}

void RepositoryList::removeRepositories(const QStringList& paths)
{
    QSet<QString> removed;
    for (const QString& path : paths)
        removed.insert(key(path));
    // Compares by key, so duplicate entries of a path all go.
    repositories_.removeIf([&](const RepositoryEntry& entry) { return removed.contains(key(entry.path)); });
    // The paths join the ignore list as given, whether or not an entry matched.
    ignore_.append(paths);
    rebuildIndex();
    emit changed();
}

void RepositoryList::ignoreFolders(const QStringList& folders)
{
    QStringList candidates;
    for (const QString& folder : folders)
        candidates.append(folder.endsWith(u'/') ? folder : folder + u'/');
    QSet<QString> ignored(ignore_.begin(), ignore_.end());
    ignored.unite(QSet<QString>(candidates.begin(), candidates.end()));
    repositories_.removeIf([&](const RepositoryEntry& entry) {
        return std::any_of(candidates.begin(), candidates.end(),
                           [&](const QString& candidate) { return entry.path.startsWith(candidate); });
    });
    // Passing through a set drops duplicates but leaves the ignore list in no particular order.
    ignore_ = QStringList(ignored.begin(), ignored.end());
    rebuildIndex();
    emit changed();
}

void RepositoryList::reset()
{
    // Source folders and scan depth stay as they are.
    ignore_.clear();
    repositories_.clear();
    index_.clear();
    emit changed();
}

QList<RepositoryEntry> RepositoryList::recentRepositories(int count) const
{
    if (count < 1)
        return {};
    QList<RepositoryEntry> opened;
    for (const RepositoryEntry& entry : repositories_) {
        if (entry.opened)
            opened.append(entry);
    }
    // Each entry here has a time, so the dereference is valid; equal times keep list order.
    std::stable_sort(opened.begin(), opened.end(),
                     [](const RepositoryEntry& a, const RepositoryEntry& b) { return *a.opened > *b.opened; });
    if (opened.size() > count)
        opened.resize(count);
    return opened;
}

std::optional<QString> RepositoryList::relativeFolder(const QString& path, const QStringList& sourceDirs)
{
    for (const QString& folder : sourceDirs) {
        if (!path.startsWith(folder))
            continue;
        // Needs folders that end in "/", as normalizedDirectoryPaths returns them. With "/src/"
        // and "/src/team/app" the rest is "/team/app", its parent "/team", and the result "team".
        const QString rest = path.mid(folder.size() - 1); // starts with "/"
        const QString parent = rest.left(rest.lastIndexOf(u'/'));
        // The repository lies directly in the source folder; later folders are not tried.
        if (parent.isEmpty())
            return std::nullopt;
        return parent.mid(1);
    }
    return std::nullopt;
}

QStringList RepositoryList::normalizedDirectoryPaths(const QStringList& folders)
{
    QStringList out;
    out.reserve(folders.size());
    for (const QString& folder : folders)
        out.append(folder.endsWith(u'/') ? folder : folder + u'/');
    return out;
}

} // namespace krel
