#pragma once

#include "Git/Patch/LfsPointer.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::lfs {

// The content an LFS pointer stands for, downloaded when the local store lacks it.
GitResult<QByteArray> smudge(const GitModule& gitModule, const LfsPointer& pointer,
                             const std::shared_ptr<JobMonitor>& monitor);

// Downloads the LFS objects of `remote` into the local store.
GitResult<std::monostate> fetch(const GitModule& gitModule, const QString& remote,
                                const std::shared_ptr<JobMonitor>& monitor);

// Downloads the LFS objects and writes them into the work tree; the default remote when none is given.
GitResult<std::monostate> pull(const GitModule& gitModule, const std::optional<QString>& remote,
                               const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::lfs
