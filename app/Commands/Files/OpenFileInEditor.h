#pragma once

#include "GitValues/Sha.h"

#include <QString>

#include <optional>

namespace krel {

class RepositoryController;

// Opens a file as it is in a revision in another application: a copy goes into a folder of its
// own in the private temporary folder, readable and writable by the user only, and opens with the
// given application (a desktop entry id), else with the default one for its type, unless that
// type is a launcher, a program or a script, which the default handler would run.
class OpenFileInEditor {
public:
    void execute(RepositoryController* controller, const Sha& sha, const QString& filepath,
                 const std::optional<QString>& application = std::nullopt) const;
    // Whether the file's type is one that its default handler runs.
    static bool isLaunchable(const QString& path);
    // Starts the application (a desktop entry id) on the file; when the file is not there or the
    // application cannot start, the tab says why.
    static void launch(RepositoryController* controller, const QString& desktopId, const QString& path);
};

} // namespace krel
