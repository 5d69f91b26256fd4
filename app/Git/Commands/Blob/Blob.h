#pragma once

#include "Git/Commands/Blob/BlobSizeSource.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/Sha.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::blob {

// The size in bytes of one version of a file; nothing when that version does not exist.
GitResult<std::optional<qint64>> size(const GitModule& gitModule, const BlobSizeSource::Source& source);

// Writes one file as stored in a commit to disk, for saving a version or dragging it out.
// Writes into `destination`, else a private temporary folder, under the file's own name; a
// file already there is kept and the new one gets the next free name ("name 2.ext"). The
// written file's path, or nothing when git or the write failed (nothing is left behind).
std::optional<QString> saveToFolder(const GitModule& gitModule, const Sha& sha, const QString& filepath,
                                    const std::optional<QString>& destination);

// Saves one version of a file where the user chose: the bytes git stores, never re-encoded; for
// a file kept in Git LFS, the content its pointer stands for (downloaded when needed).
// `revision:path` is written to `destination` in one step (an existing file there keeps its
// permissions and is replaced only once everything is written). A file git cannot read, a
// failed download or a failed write fails; the monitor's cancel stops the run.
GitResult<std::monostate> saveVersion(const GitModule& gitModule, const QString& revision, const QString& path,
                                      const QString& destination,
                                      const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::blob
