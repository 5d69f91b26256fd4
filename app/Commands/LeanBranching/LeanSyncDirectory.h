#pragma once

#include "Git/Repository/GitModule.h"

#include <QString>

#include <optional>

namespace krel {

// The files of a sync in progress; the raw values are those the files have always had.
enum class LeanSyncFile {
    nextStep = 0,
    localMain = 1,
    main = 2,
    orig = 3,
    origHead = 4,
    stash = 5,
    updateSubmodules = 6,
    upstream = 7,
    upstreamPosition = 8,
};

enum class LeanSyncStep { stash = 0, syncWithUpstream, syncWithMain, moveUpstream, updateSubmodules, reapplyStash, invalid };

// The folder "krel/sync" of a repository's own git directory: while it exists a sync is in
// progress, and its files say how far it got, so that a sync survives a restart.
class LeanSyncDirectory {
public:
    explicit LeanSyncDirectory(const GitModule& gitModule);

    const QString& path() const { return path_; }
    bool exists() const;
    bool create() const;
    // Atomic; false (and logged) when the file could not be written.
    bool write(LeanSyncFile file, const QString& text) const;
    // None for a file that is missing or unreadable.
    std::optional<QString> read(LeanSyncFile file) const;
    bool has(LeanSyncFile file) const;
    // False (and logged) when the folder is still there afterwards.
    bool remove() const;

    static QString fileName(LeanSyncFile file);
    // The step a "next-step" text names: an optional sign and decimal digits only, 0 to 5.
    static LeanSyncStep parseStep(const std::optional<QString>& text);
    // One decimal integer per line, lines that are none left out.
    static std::vector<int> parsePosition(const QString& text);

private:
    QString path_;
};

} // namespace krel
