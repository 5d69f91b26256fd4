#pragma once

#include "Git/Conflicts/MergeConflict.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "Runs/RunOptions.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <variant>

namespace krel {

class GitModule;

// A conflicted text file loaded for the merger: its conflict model from git's combined diff, and
// the decoding the diff was read with, through which the merged text goes back to bytes.
class ConflictedTextFile {
public:
    enum class Encoding { utf8, latin1 };

    // Runs git; call it off the GUI thread. `options` carries the job's monitor.
    static krel::GitResult<ConflictedTextFile> load(const GitModule& gitModule, const ChangedFile& changedFile,
                                                    const krel::RunOptions& options = {});

    std::shared_ptr<MergeConflict> mergeConflict;
    Encoding encoding = Encoding::utf8;

    // The file as the chosen and typed lines make it.
    QString mergedText() const;
    krel::GitResult<QByteArray> mergedBytes() const;
    // Writes the merged file over the conflicted one, keeping its mode, and stages it.
    krel::GitResult<std::monostate> resolve(const GitModule& gitModule, const ChangedFile& changedFile) const;

    // The diff's arguments: a context of at least the file's length keeps it whole in one hunk.
    static QStringList diffArguments(const QString& path, qsizetype workingFileLines);
};

} // namespace krel
