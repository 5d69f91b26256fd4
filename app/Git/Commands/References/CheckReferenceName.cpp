/*
 * Turns git's exit status into a yes or no, with remote names tested as part of a full reference.
 */
#include "Git/Commands/References/CheckReferenceName.h"

#include "Runs/GitRequest.h"

namespace krel::git::references {

bool isValidFullName(const QString& fullName)
{
    if (fullName.isEmpty() || fullName.startsWith(u'-'))
        return false;
    GitRequest request;
    request.command = {QStringLiteral("check-ref-format"), fullName};
    return request.run({.silent = true}).ok();
}

bool isValidRemoteName(const QString& name)
{
    // "origin" is tested as "refs/remotes/origin/test".
    return !name.isEmpty() && isValidFullName("refs/remotes/" + name + "/test");
}

} // namespace krel::git::references
