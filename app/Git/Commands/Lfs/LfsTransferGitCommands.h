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

// The content an LFS pointer stands for, downloaded when the local store lacks it.
class LfsSmudgeGitCommand {
public:
    static krel::GitResult<QByteArray> execute(const krel::GitModule& gitModule, const krel::LfsPointer& pointer,
                                               const std::shared_ptr<krel::JobMonitor>& monitor);
};

// Downloads the LFS objects of `remote` into the local store.
class LfsFetchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QString& remote,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};

// Downloads the LFS objects and writes them into the work tree; the default remote when none is given.
krel::GitResult<std::monostate> pullLfsFiles(const krel::GitModule& gitModule, const std::optional<QString>& remote,
                                             const std::shared_ptr<krel::JobMonitor>& monitor);
