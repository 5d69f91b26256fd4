/*
 * Loads and saves the repository list through the core. load copies a core record into Contents
 * and reads a null alias or a zero time as absent. save does the reverse: it spreads the entries
 * over parallel arrays of paths, aliases and opened times, where an absent value goes out as an
 * empty string or 0.
 */
#include "CoreBindings/Files/BtRepositoryListFile.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "CoreBindings/BtValues.h"

#include <vector>

namespace krel {

namespace {

QStringList texts(char* const* items, uint64_t count)
{
    QStringList out;
    out.reserve(qsizetype(count));
    for (uint64_t i = 0; i < count; ++i)
        out.append(BtValues::text(items[i]));
    return out;
}

// Keeps the UTF-8 bytes alive while the core reads the pointers.
struct Utf8List {
    explicit Utf8List(const QStringList& list)
    {
        bytes.reserve(list.size());
        for (const QString& text : list)
            bytes.push_back(text.toUtf8());
        // Pointers are taken after the last byte array is stored; they stay good only as long as
        // this struct lives.
        for (const QByteArray& b : bytes)
            pointers.push_back(b.constData());
    }
    std::vector<QByteArray> bytes;
    std::vector<const char*> pointers;
};

} // namespace

krel::GitResult<BtRepositoryListFile::Contents> BtRepositoryListFile::load(const QString& path)
{
    BtOwned<BtRepositoryManager, bt_free_repository_manager> record;
    const BtResult result = bt_load_repository_manager(path.toUtf8().constData(), record.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    Contents contents;
    contents.sourceDirs = texts(record->source_dirs, record->source_dirs_count);
    contents.scanDepth = record->scan_depth;
    contents.ignore = texts(record->ignore, record->ignore_count);
    contents.repositories.reserve(qsizetype(record->repositories_count));
    for (uint64_t i = 0; i < record->repositories_count; ++i) {
        const BtRepositoryEntry& entry = record->repositories[i];
        krel::RepositoryEntry out{BtValues::text(entry.path), std::nullopt, std::nullopt};
        // A null alias stays absent instead of becoming an empty one.
        if (entry.alias)
            out.alias = BtValues::text(entry.alias);
        // Zero stands for no opened time; 1700000000 is kept as it is.
        if (entry.opened != 0)
            out.opened = qint64(entry.opened);
        contents.repositories.append(std::move(out));
    }
    return contents;
}

std::optional<krel::ResultError> BtRepositoryListFile::save(const QString& path, const Contents& contents)
{
    QStringList paths;
    QStringList aliases;
    std::vector<uint32_t> opened;
    // Each entry adds one item to each of the three lists, even without an alias or time, so that
    // one index means the same repository in all of them.
    for (const krel::RepositoryEntry& entry : contents.repositories) {
        paths.append(entry.path);
        aliases.append(entry.alias.value_or(QString()));
        const qint64 seconds = entry.opened.value_or(0);
        // The core takes 32-bit seconds: 4294967295 is the last value kept, while 4294967296 and
        // negative times become 0 instead of wrapping.
        opened.push_back(seconds > 0 && seconds <= qint64(UINT32_MAX) ? uint32_t(seconds) : 0);
    }
    // These are named locals, since the pointers must stay valid until the save call returns.
    const Utf8List sourceDirs(contents.sourceDirs);
    const Utf8List ignore(contents.ignore);
    const Utf8List pathTexts(paths);
    const Utf8List aliasTexts(aliases);
    const BtResult result = bt_save_repository_manager(
        path.toUtf8().constData(), sourceDirs.pointers.data(), sourceDirs.pointers.size(), contents.scanDepth,
        ignore.pointers.data(), ignore.pointers.size(), pathTexts.pointers.data(), pathTexts.pointers.size(),
        aliasTexts.pointers.data(), aliasTexts.pointers.size(), opened.data(), opened.size());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    return std::nullopt;
}

} // namespace krel
