#pragma once

#include "Git/Status/ChangedFile.h"

#include <QString>

#include <optional>

namespace krel {

// Which two versions of a changed file an external diff compares.
struct ExternalDiffTarget {
    enum class Kind {
        // The file at `revision` against the file at `baseRevision`, or at the revision's first
        // parent when there is no base.
        revision,
        // A staged file against HEAD (HEAD~ when amending); an unstaged one against its staged version.
        workingDirectory,
        // The file in the working tree against the file at `revision`.
        revisionToWorkingTree,
    };

    Kind kind;
    ChangedFile file;
    QString revision = {};
    std::optional<QString> baseRevision = {};
    bool amend = false;
};

} // namespace krel
