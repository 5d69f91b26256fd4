#include "QuickLaunch/Providers/RepositoryFileCommandProvider.h"

#include "Jobs/OffInterface.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "platform/Log.h"

namespace krel {

RepositoryFileCommandProvider::RepositoryFileCommandProvider(GitModulePtr gitModule, QObject* parent) : QObject(parent)
{
    items_.push_back(CommandProviderItem::header(QStringLiteral("Repository Files")));
    runOffInterface(
        this,
        [gitModule] {
            const auto listed = git::workingDirectory::trackedFiles(*gitModule);
            if (!listed.ok()) {
                logError(listed.error().description());
                return std::vector<File>();
            }
            return files(listed.value());
        },
        [this](const std::vector<File>& files) {
            allFiles_ = files;
            loaded_ = true;
            emit loaded();
        });
}

std::vector<RepositoryFileCommandProvider::File> RepositoryFileCommandProvider::files(const QStringList& paths)
{
    std::vector<File> files;
    files.reserve(size_t(paths.size()));
    for (const QString& path : paths) {
        File file;
        file.item.kind = CommandProviderItem::Kind::file;
        file.item.secondaryTitle = path;
        file.path = FuzzyMatcher::Text::of(path);
        // The name is the path's tail: its bytes follow the last "/" of the path's bytes.
        file.name = FuzzyMatcher::Text::ofUtf8(file.path.original.mid(file.path.original.lastIndexOf('/') + 1));
        files.push_back(std::move(file));
    }
    return files;
}

void RepositoryFileCommandProvider::filter(const QString& query)
{
    const std::vector<size_t> ranked = FuzzyMatcher::rankedIndexes(
        query, allFiles_, [](const File& file) -> const FuzzyMatcher::Text& { return file.name; },
        [](const File& file) -> const FuzzyMatcher::Text& { return file.path; });
    items_.clear();
    items_.reserve(ranked.size() + 1);
    items_.push_back(CommandProviderItem::header(QStringLiteral("Repository Files")));
    for (const size_t index : ranked)
        items_.push_back(allFiles_[index].item);
}

} // namespace krel
