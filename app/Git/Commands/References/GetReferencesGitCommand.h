#pragma once

#include "Git/Commands/Config/GitConfig.h"
#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/Subdomain.h"
#include "GitValues/GitResult.h"
#include "GitValues/ReferenceStorage.h"

#include <QList>

// The named references of a repository: the compact table through the core library, or a
// sorted list of reference objects from "for-each-ref".
class GetReferencesGitCommand {
public:
    static krel::GitResult<krel::ReferenceStoragePtr> executeNew(const krel::GitModule& gitModule, const krel::GitConfig& gitConfig);
    // Only the local-branch, remote-branch and tag bits choose what is listed.
    static krel::GitResult<QList<krel::ReferencePtr>> execute(const krel::GitModule& gitModule, krel::Subdomain subdomains);

    // One for-each-ref line, or null (logged) when it cannot be read.
    static krel::ReferencePtr parseLine(const QString& line);
};

// The id of the first 40 hex digits of `text`, unchecked: callers test the form first.
krel::Sha parseSha(QStringView text);
