#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// The bytes of one version of a file.
class GetBlobGitCommand {
public:
    // The file at `path` (relative to the work tree) in a revision (an id or any expression).
    struct Revision {
        QString revision;
        QString path;
    };
    // A blob by id; the zero id stands for the missing side of an added or deleted file.
    struct Object {
        krel::Sha sha;
    };
    // The file in the work tree, at `path` relative to it.
    struct WorkingDirectory {
        QString path;
    };
    using Source = std::variant<Revision, Object, WorkingDirectory>;

    // No bytes when there is no such file (the zero id, a work-tree path that does not exist).
    static krel::GitResult<std::optional<QByteArray>> execute(const krel::GitModule& gitModule, const Source& source);
};
