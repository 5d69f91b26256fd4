#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Git/Repository/RepositoryData.h"

#include <QString>

#include <optional>
#include <vector>

namespace krel {

class GitModule;

// The one owner of the global custom commands and the reader and writer of all three command
// files: the global one, and per repository the shared ".krel/custom-commands.json" of the
// work tree and the local "krel/custom-commands.json" of the git directory. Main thread only,
// apart from load() and loadRepositoryCommands(), which the refresh runs on its job's thread,
// and FileWrite::perform(), which the editors run on a worker.
class CustomCommandManager {
public:
    // One command file's next content, encoded where the commands live, written on any thread.
    struct FileWrite {
        QString path;
        std::optional<QByteArray> bytes; // none: the file goes
        // Atomic. A file that does not parse, or that a newer version wrote, is never replaced
        // or deleted.
        void perform() const;
    };

    // Reads the global file of the support folder on first use.
    static CustomCommandManager& shared();
    // A manager over another global file, or none.
    explicit CustomCommandManager(std::optional<QString> globalPath);
    virtual ~CustomCommandManager() = default;

    // The global file's path, its folder created; nothing without a support folder.
    static std::optional<QString> globalURL();
    static QString sharedFilePath(const GitModule& module);
    static QString localFilePath(const GitModule& module);

    const std::optional<QString>& globalPath() const { return globalPath_; }
    // Every one with `shared` false.
    CustomCommands customCommands;

    // An empty list for a missing file; an unreadable one is logged and gives none.
    static CustomCommands load(const QString& path, bool shared);
    // Atomic. An empty list with `removeIfEmpty` deletes the file. A file that does not parse,
    // or that a newer version wrote, is never replaced or deleted.
    static void save(const CustomCommands& commands, const std::optional<QString>& path, bool removeIfEmpty);
    static std::optional<FileWrite> fileWrite(const CustomCommands& commands, const std::optional<QString>& path,
                                              bool removeIfEmpty);
    // The repository's commands: the shared file's, then the local file's, each in name order.
    static CustomCommands loadRepositoryCommands(const GitModule& module);
    // Shared commands to the work tree's file, the others to the git directory's.
    static void saveRepositoryCommands(const CustomCommands& commands, const GitModule& module);
    static std::vector<FileWrite> repositoryFileWrites(const CustomCommands& commands, const GitModule& module);

    // The global commands of `target`, then the repository's (shared, then local).
    virtual CustomCommands commands(const RepositoryData& data, CustomCommand::Target target) const;

private:
    std::optional<QString> globalPath_;
};

} // namespace krel
