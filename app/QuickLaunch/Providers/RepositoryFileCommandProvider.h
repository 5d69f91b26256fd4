#pragma once

#include "Git/Repository/GitModule.h"
#include "QuickLaunch/Providers/CommandProvider.h"
#include "QuickLaunch/Providers/FuzzyMatcher.h"

#include <QObject>

namespace krel {

// The tracked files of the repository for a file argument. git lists them on a worker; until
// they arrive the list is its header alone, then `loaded` asks for a refresh.
class RepositoryFileCommandProvider : public QObject, public CommandProvider {
    Q_OBJECT
public:
    explicit RepositoryFileCommandProvider(GitModulePtr gitModule, QObject* parent = nullptr);

    CommandDescriptor::ArgumentType type() const override { return CommandDescriptor::ArgumentType::repositoryFile; }
    const std::vector<CommandProviderItem>& items() const override { return items_; }
    void filter(const QString& query) override;
    bool isLoaded() const { return loaded_; }

    // A tracked file as the matcher reads it and as the list shows it.
    struct File {
        FuzzyMatcher::Text name;
        FuzzyMatcher::Text path;
        CommandProviderItem item;
    };
    // Any thread.
    static std::vector<File> files(const QStringList& paths);

signals:
    void loaded();

private:
    std::vector<CommandProviderItem> items_;
    std::vector<File> allFiles_;
    bool loaded_ = false;
};

} // namespace krel
