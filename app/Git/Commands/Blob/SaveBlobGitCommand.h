#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace krel {
class GitModule;
}

// Writes one file as stored in a commit to disk, for saving a version or dragging it out.
class SaveBlobGitCommand {
public:
    // Writes into `destination`, else a private temporary folder, under the file's own name; a
    // file already there is kept and the new one gets the next free name ("name 2.ext"). The
    // written file's path, or nothing when git or the write failed (nothing is left behind).
    static std::optional<QString> execute(
        const krel::GitModule& gitModule, const krel::Sha& sha, const QString& filepath, const std::optional<QString>& destination);
};
