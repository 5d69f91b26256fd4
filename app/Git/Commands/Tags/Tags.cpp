#include "Git/Commands/Tags/Tags.h"
#include "Runs/Gate/AnsweredSteps.h"

#include "Git/Commands/MessageFile.h"
#include "Git/Commands/References/CheckReferenceName.h"
#include "Git/Commands/Signing.h"
#include "Git/Refs/Tag.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::tags {

namespace {

// The repository's own configuration asks git to sign every tag.
bool configSignsTags(const GitModule& gitModule)
{
    const auto value = runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--type=bool"),
                                               QStringLiteral("--get"), QStringLiteral("tag.gpgSign")});
    return value.ok() && value.value().stdoutText.trimmed() == QLatin1String("true");
}

bool holdsSignature(const QString& tagObject)
{
    return tagObject.contains(QLatin1String("\n-----BEGIN PGP SIGNATURE-----"))
        || tagObject.contains(QLatin1String("\n-----BEGIN SSH SIGNATURE-----"))
        || tagObject.contains(QLatin1String("\n-----BEGIN SIGNED MESSAGE-----"));
}

// git 2.39 makes the tag unsigned, and exits 0, when ssh-keygen cannot sign (a key it cannot
// load, a passphrase cancelled): such a tag is taken back and the signing named as the failure.
GitResult<std::monostate> refuseUnsigned(const GitModule& gitModule, const QString& name, const QString& gitSaid)
{
    const auto object = runInModule(gitModule, {QStringLiteral("cat-file"), QStringLiteral("tag"), "refs/tags/" + name});
    if (object.ok() && holdsSignature(object.value().stdoutText))
        return std::monostate();
    // The tag was made a moment ago: taking it back loses nothing.
    const loss::LosesNothing takenBack(loss::StepKind::deleteTag, {"refs/tags/" + name});
    runInModule(gitModule, {QStringLiteral("tag"), QStringLiteral("--delete"), QStringLiteral("--end-of-options"), name});
    QString message = "The tag '" + name + "' could not be signed, so it was not created.";
    if (!gitSaid.trimmed().isEmpty())
        message += '\n' + gitSaid.trimmed();
    return ResultError(ResultError::Kind::generic, message);
}

} // namespace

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
    // The message is the user's text, not an editor's: lines that start with "#" stay.
    arguments << QStringLiteral("--annotate") << messageFile.arguments() << QStringLiteral("--cleanup=whitespace")
              << QStringLiteral("--end-of-options") << name << targetText;
    const bool signs = signingKey || configSignsTags(gitModule);
    const auto created = runInModule(gitModule, arguments, {.monitor = monitor});
    if (!created.ok())
        return created.error();
    return signs ? refuseUnsigned(gitModule, name, created.value().stderrText) : std::monostate();
}

} // namespace krel::git::tags
