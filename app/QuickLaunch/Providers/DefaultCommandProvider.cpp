/*
 * Builds the palette's opening list as one flat run of header and item rows. The constructor
 * gathers both command lists once, while the repositories are read again on each filter call. A
 * filter call ranks each group against the query, drops empty groups, orders the rest by their
 * first title and flattens them.
 */
#include "QuickLaunch/Providers/DefaultCommandProvider.h"

#include "Appearance/Theme.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Git/Text/PathHelpers.h"
#include "QuickLaunch/Providers/FuzzyMatcher.h"
#include "QuickLaunch/Providers/QuickLaunchCommands.h"

#include <QDir>

#include <algorithm>

namespace krel {

namespace {

constexpr int recentRepositoryCount = 8;

struct CommandSection {
    QString title;
    std::vector<CommandProviderItem> items;
};

// An empty query keeps every descriptor in its given order; otherwise only names scoring above 0
// stay, best first.
CommandSection descriptorSection(const QString& title, const QString& query,
                                 const std::vector<CommandDescriptor>& descriptors, const QIcon& icon)
{
    CommandSection section{title, {}};
    for (const CommandDescriptor& descriptor : FuzzyMatcher::rank<CommandDescriptor>(
             query, descriptors, [](const CommandDescriptor& d) { return FuzzyMatcher::Text::of(d.name); }))
        section.items.push_back(DefaultCommandProvider::item(descriptor, icon));
    return section;
}

} // namespace

// The caller must keep `repositories` alive as long as this object, which holds only a reference
// to it.
DefaultCommandProvider::DefaultCommandProvider(const RepositoryData* data, const RepositoryList& repositories)
    : repositories_(repositories), allCommands_(QuickLaunchCommands::collect(data)),
      allCustomCommands_(QuickLaunchCommands::customCommands(data))
{
}

CommandProviderItem DefaultCommandProvider::item(const RepositoryEntry& repository)
{
    CommandProviderItem row;
    row.kind = CommandProviderItem::Kind::repository;
    row.title = repository.title();
    row.secondaryTitle = homeAbbreviated(repository.path, QDir::homePath());
    row.icon = Theme::image(QStringLiteral("NSFolder"));
    // A chosen row hands on the path as stored, not the home-abbreviated text it shows.
    row.value = repository.path;
    return row;
}

CommandProviderItem DefaultCommandProvider::item(const CommandDescriptor& descriptor, const QIcon& icon)
{
    CommandProviderItem row;
    row.kind = CommandProviderItem::Kind::command;
    row.title = descriptor.name;
    row.icon = icon;
    row.descriptor = descriptor;
    return row;
}

void DefaultCommandProvider::filter(const QString& query)
{
    std::vector<CommandSection> sections;
    // Dropping empty sections keeps a header from standing alone and makes the `front()` call
    // below valid.
    const auto addSection = [&sections](CommandSection section) {
        if (!section.items.empty())
            sections.push_back(std::move(section));
    };
    if (query.isEmpty()) {
        CommandSection recent{QStringLiteral("Recent Repositories"), {}};
        for (const RepositoryEntry& repository : repositories_.recentRepositories(recentRepositoryCount))
            recent.items.push_back(item(repository));
        addSection(std::move(recent));
    } else {
        const QList<RepositoryEntry>& all = repositories_.repositories();
        CommandSection matching{QStringLiteral("Repositories"), {}};
        // Title and path scores add up, so a repository can stay through its path when its title
        // does not match.
        for (const RepositoryEntry& repository : FuzzyMatcher::rank<RepositoryEntry>(
                 query, {all.begin(), all.end()}, [](const RepositoryEntry& r) { return FuzzyMatcher::Text::of(r.title()); },
                 [](const RepositoryEntry& r) { return FuzzyMatcher::Text::of(r.path); }))
            matching.items.push_back(item(repository));
        addSection(std::move(matching));
    }
    // A command is no folder: commands show the palette's own symbol, custom commands theirs.
    static const QIcon commandIcon = Theme::image(QStringLiteral("OpenQuicklyIcon"));
    static const QIcon customCommandIcon = Theme::image(QStringLiteral("CustomCommandsIcon"));
    addSection(descriptorSection(QStringLiteral("Commands"), query, allCommands_, commandIcon));
    addSection(descriptorSection(QStringLiteral("Custom Commands"), query, allCustomCommands_, customCommandIcon));

    // A section is placed by its first title alone, even where path and title ranked it.
    const FuzzyMatcher::Text q = FuzzyMatcher::Text::of(query);
    // Holds pointers into `sections`, which must not grow or be reordered from here on. For the
    // query "pu", a first title "Pull" scores 0.9 + 1 - 0.01 = 1.89 and "Input" scores -0.01 + 1 -
    // 0.005 = 0.985, so the section starting with "Pull" goes first.
    std::vector<std::pair<double, CommandSection*>> placed;
    for (CommandSection& section : sections)
        placed.emplace_back(FuzzyMatcher::scoreValue(q, FuzzyMatcher::Text::of(section.items.front().title)), &section);
    // With an empty query each section scores `minimumScore`, and the stable sort then leaves them
    // as added: recent repositories, commands, custom commands.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<CommandProviderItem> items;
    for (const auto& [score, section] : placed) {
        items.push_back(CommandProviderItem::header(section->title));
        items.insert(items.end(), section->items.begin(), section->items.end());
    }
    setItems(std::move(items));
}

} // namespace krel
