#pragma once

#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::lfs {

// Sets LFS up for this repository only: its hooks and filters, not the user's configuration.
GitResult<std::monostate> installLocally(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor);

// Whether the repository's pre-push hook runs Git LFS (the sign that LFS is set up here).
bool hasPrePushHook(const GitModule& gitModule);

// Deletes old LFS files from the local store.
GitResult<std::monostate> prune(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor);

// Makes git LFS track path patterns (".gitattributes" of the work tree).
GitResult<std::monostate> track(const GitModule& gitModule, const QStringList& patterns);
// Makes git LFS track the one file at `path`, its name's "[", "*" and blanks taken literally.
GitResult<std::monostate> trackFile(const GitModule& gitModule, const QString& path);

// The files of the work tree (tracked, changed, untracked) that ignore-style patterns match:
// what `track` with the same patterns would cover. Each path once, in git's order; no patterns
// give no paths and run nothing.
GitResult<QStringList> filesMatching(const GitModule& gitModule, const QStringList& patterns,
                                     const std::shared_ptr<JobMonitor>& monitor = {});

// The paths Git LFS manages in the work tree, in natural order ("file2" before "file10").
GitResult<QStringList> listFiles(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor);

// An LFS object's bytes from the repository's local object store, when they were downloaded
// already; neither git nor git-lfs runs. `sha256String`: the pointer's object id. `notFound`
// when the object is not in the store; an id other than 64 lowercase hexadecimal digits is refused.
GitResult<QByteArray> cachedObject(const GitModule& gitModule, const QString& sha256String);

} // namespace krel::git::lfs
