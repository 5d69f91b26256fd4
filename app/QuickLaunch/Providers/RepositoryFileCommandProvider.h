#pragma once

#include "Git/Repository/GitModule.h"
#include "QuickLaunch/Providers/CommandProvider.h"
#include "QuickLaunch/Providers/FuzzyMatcher.h"

#include <QObject>

namespace krel {

// The tracked files of the repository for a file argument. git lists them on a worker, which
// also makes the matcher's texts and the rows; until they arrive the list is its header alone,
// then `loaded` asks for a refresh. An empty query shows the rows the worker made, as they are.
class RepositoryFileCommandProvider : public QObject, public CommandProvider {
    Q_OBJECT
public:
    explicit RepositoryFileCommandProvider(GitModulePtr gitModule, QObject* parent = nullptr);

    CommandDescriptor::ArgumentType type() const override { return CommandDescriptor::ArgumentType::repositoryFile; }
    void filter(const QString& query) override;
    bool isLoaded() const { return loaded_; }

    // A tracked file as the matcher reads it.
    struct File {
        FuzzyMatcher::Text name;
        FuzzyMatcher::Text path;
    };
    // The files and every row the list shows for them: the header, then file i in row i + 1.
    struct Listing {
        std::vector<File> files;
        CommandProviderItems rows;
    };
    // Any thread.
    static Listing listing(const QStringList& paths);

signals:
    void loaded();

private:
    Listing listing_;
    bool loaded_ = false;
};

} // namespace krel
