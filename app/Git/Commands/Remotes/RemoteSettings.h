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

// Adding a remote, changing its URL or name, or changing a submodule's URL through its
// superproject. Names and URLs that git would read as options are refused, and so is a URL that
// carries a password: it would land in the configuration file in the clear.
namespace krel::git::remotes {

GitResult<std::monostate> add(const GitModule& gitModule, const QString& name, const QString& url,
                              const std::shared_ptr<JobMonitor>& monitor);
// Replaces `oldUrl` among the remote's URLs; its other URLs stay.
GitResult<std::monostate> setUrl(const GitModule& gitModule, const QString& name, const QString& url,
                                 const QString& oldUrl, const std::shared_ptr<JobMonitor>& monitor);
GitResult<std::monostate> rename(const GitModule& gitModule, const QString& oldName, const QString& newName,
                                 const std::shared_ptr<JobMonitor>& monitor);
// `submodulePath` is relative to the superproject's work tree.
GitResult<std::monostate> setSubmoduleUrl(const GitModule& superproject, const QString& submodulePath,
                                          const QString& url, const std::shared_ptr<JobMonitor>& monitor);

// Why a URL cannot be used; nothing when it can.
std::optional<QString> refusal(const QString& url);
// Why git would refuse a new remote name; runs git, so never on the interface thread.
std::optional<QString> nameRefusal(const QString& name);
bool hasPassword(const QString& url);

} // namespace krel::git::remotes
