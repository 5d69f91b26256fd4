#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

// Adds a remote, changes its URL or name, or changes a submodule's URL through its superproject.
// Names and URLs that git would read as options are refused, and so is a URL that carries a
// password: it would land in the configuration file in the clear.
class RemoteSettingsGitCommand {
public:
    static krel::GitResult<std::monostate> add(const krel::GitModule& gitModule, const QString& name, const QString& url,
                                               const std::shared_ptr<krel::JobMonitor>& monitor);
    static krel::GitResult<std::monostate> setUrl(const krel::GitModule& gitModule, const QString& name, const QString& url,
                                                  const std::shared_ptr<krel::JobMonitor>& monitor);
    static krel::GitResult<std::monostate> rename(const krel::GitModule& gitModule, const QString& oldName,
                                                  const QString& newName,
                                                  const std::shared_ptr<krel::JobMonitor>& monitor);
    // `submodulePath` is relative to the superproject's work tree.
    static krel::GitResult<std::monostate> setSubmoduleUrl(const krel::GitModule& superproject, const QString& submodulePath,
                                                           const QString& url,
                                                           const std::shared_ptr<krel::JobMonitor>& monitor);

    // Why a name or URL cannot be used; nothing when it can.
    static std::optional<QString> refusal(const QString& name, const QString& url);
    static bool hasPassword(const QString& url);
};
