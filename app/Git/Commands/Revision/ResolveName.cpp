/*
 * Turns a name into an object id by asking git, then looks for that id among references the caller
 * already holds. resolveName chains the two steps: revisionSha runs git and parses its answer, and
 * referenceFor searches the list without running git again. An error from the first step is passed
 * on and the search is not made.
 */
#include "Git/Commands/Revision/ResolveName.h"

#include "Git/Repository/ModuleRun.h"
#include "Runs/GitRequest.h"

namespace krel::git::revisions {

GitResult<Sha> revisionSha(const GitModule& gitModule, const QString& name)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    // --verify makes git print exactly one id or fail, and --end-of-options keeps a name that
    // starts with a dash from being read as an option.
    request.command = QStringList{QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                  QStringLiteral("--end-of-options"), name};
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    const QString text = response.value().stdoutText.trimmed();
    const auto sha = Sha::fromString(QStringView(text));
    if (!sha)
        return ResultError(ResultError::Kind::parseError, "Cannot parse sha in '" + text + "'");
    return *sha;
}

GitResult<ReferencePtr> resolveName(const GitModule& gitModule, const QList<ReferencePtr>& references,
                                    const QString& name)
{
    const auto sha = revisionSha(gitModule, name);
    if (!sha.ok())
        return sha.error();
    return referenceFor(sha.value(), references);
}

ReferencePtr referenceFor(const Sha& sha, const QList<ReferencePtr>& references,
                          const std::function<bool(const Reference&)>& accept)
{
    // The first match in list order wins when several references share the commit. An empty
    // `accept` lets every reference pass.
    for (const auto& reference : references)
        if (reference->sha() == sha && (!accept || accept(*reference)))
            return reference;
    return std::make_shared<const Reference>(sha, QString(), sha.shortHexString(), QDateTime::currentDateTimeUtc());
}

} // namespace krel::git::revisions
