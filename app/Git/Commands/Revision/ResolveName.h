#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QList>

// The commit a name stands for, as one of the given references when one points there.
class GetShaGitCommand {
public:
    static krel::GitResult<krel::ReferencePtr> execute(const krel::GitModule& gitModule, const QList<krel::ReferencePtr>& references,
                                                 const QString& name);
    // The reference at `sha` whose name passes `accept`, else an unnamed one shown by its short id.
    static krel::ReferencePtr referenceFor(const krel::Sha& sha, const QList<krel::ReferencePtr>& references,
                                     const std::function<bool(const krel::Reference&)>& accept = {});
};
