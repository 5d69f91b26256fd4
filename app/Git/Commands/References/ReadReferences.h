#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/Subdomain.h"
#include "GitValues/GitResult.h"
#include "GitValues/ReferenceStorage.h"

#include <QList>

namespace krel::git::references {

// The named references of a repository: the compact table through the core library, or a
// sorted list of reference objects from "for-each-ref".
GitResult<ReferenceStoragePtr> storage(const GitModule& gitModule, const GitConfig& gitConfig);
// Only the local-branch, remote-branch and tag bits choose what is listed.
GitResult<QList<ReferencePtr>> list(const GitModule& gitModule, Subdomain subdomains);

// One for-each-ref line, or null (logged) when it cannot be read.
ReferencePtr parseLine(const QString& line);

// The id of the first 40 hex digits of `text`, unchecked: callers test the form first.
Sha parseSha(QStringView text);

} // namespace krel::git::references
