#include "Git/Commands/Tags/Tags.h"

#include "Git/Commands/MessageFile.h"
#include "Git/Commands/References/CheckReferenceName.h"
#include "Git/Commands/Signing.h"
#include "Git/Refs/Tag.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::tags {

GitResult<std::monostate> create(GitModule& gitModule, const QString& name, const std::optional<QString>& message,
                                 const GitPoint& target, const std::shared_ptr<JobMonitor>& monitor)
{
    if (name.startsWith(u'-') || !git::references::isValidFullName("refs/tags/" + name))
        return ResultError(ResultError::Kind::generic, "'" + name + "' is not a valid tag name");
    const auto* tag = dynamic_cast<const Tag*>(&target);
    const QString targetText = tag ? tag->sha().hexString() : target.objectName();

    const auto signingKey = gitModule.settings().values().signingKey;
    QStringList arguments = gpgProgramArguments(signingKey);
    arguments << QStringLiteral("tag");
    if (signingKey)
        arguments << QStringLiteral("--sign") << "--local-user=" + *signingKey;
    const MessageFile messageFile(message.value_or(QString()));
    arguments << QStringLiteral("--annotate") << messageFile.arguments() << QStringLiteral("--end-of-options") << name
              << targetText;
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}

} // namespace krel::git::tags
