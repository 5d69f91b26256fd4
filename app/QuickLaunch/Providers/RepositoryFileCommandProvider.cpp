/*
 * Reads the tracked files once, when the provider is made, and answers queries from that snapshot.
 * A query that arrives before the listing is dropped, not remembered, so whoever listens to
 * `loaded` has to call `filter` again with the current text.
 */
#include "QuickLaunch/Providers/RepositoryFileCommandProvider.h"

#include "Jobs/OffInterface.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "platform/Log.h"

namespace krel {

namespace {

CommandProviderItem header()
{
    return CommandProviderItem::header(QStringLiteral("Repository Files"));
}

} // namespace

RepositoryFileCommandProvider::RepositoryFileCommandProvider(GitModulePtr gitModule, QObject* parent) : QObject(parent)
{
    setItems(std::vector<CommandProviderItem>{header()});
    // The first function captures only the module and touches no member; the listing reaches this
    // object through the second one alone.
    runOffInterface(
        this,
        [gitModule] {
            const auto listed = git::workingDirectory::trackedFiles(*gitModule);
            // A failed listing is logged and becomes an empty one, so `loaded` is still emitted
            // and the list keeps just its header.
            if (!listed.ok()) {
                logError(listed.error().description());
                return listing({});
            }
            return listing(listed.value());
        },
        // Moved, not copied: a copy of 200,000 rows held the window for half a second.
        [this](Listing& listing) {
            listing_ = std::move(listing);
            loaded_ = true;
            emit loaded();
        });
}

RepositoryFileCommandProvider::Listing RepositoryFileCommandProvider::listing(const QStringList& paths)
{
    Listing listing;
    listing.files.reserve(size_t(paths.size()));
    std::vector<CommandProviderItem> rows;
    rows.reserve(size_t(paths.size()) + 1);
    rows.push_back(header());
    for (const QString& path : paths) {
        File file;
        // In src/app/main.cpp the last "/" is at 7, so the name starts at 8: main.cpp. Without a
        // "/" the search gives -1 and the name starts at 0, the whole path.
        file.path = FuzzyMatcher::Text::of(path);
        // The name is the path's tail: its bytes follow the last "/" of the path's bytes.
        file.name = FuzzyMatcher::Text::ofUtf8(file.path.original.mid(file.path.original.lastIndexOf('/') + 1));
        listing.files.push_back(std::move(file));
        CommandProviderItem row;
        row.kind = CommandProviderItem::Kind::file;
        row.secondaryTitle = path;
        rows.push_back(std::move(row));
    }
    listing.rows = std::make_shared<const std::vector<CommandProviderItem>>(std::move(rows));
    return listing;
}

void RepositoryFileCommandProvider::filter(const QString& query)
{
    if (!loaded_)
        return;
    if (query.isEmpty()) {
        // Hands over the shared rows without copying them.
        setItems(listing_.rows);
        return;
    }
    // Yields positions in `files`, which the loop below shifts by one to skip the header row.
    const std::vector<size_t> ranked = FuzzyMatcher::rankedIndexes(
        query, listing_.files, [](const File& file) -> const FuzzyMatcher::Text& { return file.name; },
        [](const File& file) -> const FuzzyMatcher::Text& { return file.path; });
    std::vector<CommandProviderItem> items;
    items.reserve(ranked.size() + 1);
    items.push_back(header());
    for (const size_t index : ranked)
        items.push_back((*listing_.rows)[index + 1]);
    setItems(std::move(items));
}

} // namespace krel
