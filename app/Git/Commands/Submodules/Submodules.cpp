/*
 * Runs git's submodule commands for a superproject: adding, updating, discarding changes inside
 * one, and removing. The two updates that work on a list of paths choose that list and hand it to
 * one streamed `submodule update`, while updating a single folder and the destructive steps go
 * through `runOperationInModule`. Nothing is kept between calls: state is read afresh from
 * `.gitmodules`, the index or git's output. Order matters in the multi-step operations: removal
 * looks for uncommitted work before it forces anything, and discarding resets a submodule before
 * updating it.
 */
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Repository/LiteralPathspecs.h"

#include "Git/Commands/Config/Config.h"
#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/NamedPaths.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/ProcessOutputHandler.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace krel::git::submodules {

namespace {

// The monitor must not be null here, because its state is read after the run.
GitResult<std::monostate> updatePaths(const GitModule& gitModule, const QStringList& paths,
                                      const std::shared_ptr<JobMonitor>& monitor)
{
    // Given no paths, `git submodule update` covers the whole set of submodules, so an empty list
    // has to return before git starts.
    if (paths.isEmpty())
        return std::monostate();
    ProcessOutputHandler handler(monitor);
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = literalPathspecs(QStringList{QStringLiteral("submodule"), QStringLiteral("update"),
                                                   QStringLiteral("--init"), QStringLiteral("--recursive"),
                                                   QStringLiteral("--progress"), QStringLiteral("--")} +
                                       paths);
    const auto response = request.run(RunOptions::streamedTo(handler));
    // Cancellation is tested before the response, so a stopped run is reported as canceled and not
    // as a git failure, even if git managed to finish.
    if (monitor->state() == JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    // The output was streamed into the handler, so the handler builds the failure from it and the
    // run's bare error.
    if (!response.ok())
        return handler.failure(response.error());
    return std::monostate();
}

QString withoutTrailingSlashes(QString text)
{
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

// A relative URL as git reads it: against the superproject's origin, else against its folder.
QString resolvedUrl(const GitModule& gitModule, const QString& url)
{
    if (!url.startsWith(u"./") && !url.startsWith(u"../"))
        return withoutTrailingSlashes(url);
    // An origin that is unset or cannot be read becomes an empty string, which selects the work
    // tree as the base below.
    QString base = config::readValue(gitModule, QStringLiteral("remote.origin.url")).value_or(QString());
    base = withoutTrailingSlashes(base.isEmpty() ? gitModule.workTree() : base);
    QString rest = url;
    for (;;) {
        if (rest.startsWith(u"./")) {
            rest.remove(0, 2);
        } else if (rest.startsWith(u"../")) {
            rest.remove(0, 3);
            base.truncate(std::max<qsizetype>(0, std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u':'))));
        } else {
            break;
        }
    }
    return withoutTrailingSlashes(base + u'/' + rest);
}

// An earlier submodule at this folder leaves its clone in the git directory, and "--force" makes
// git check that clone out again, whatever the URL now asked for: it may do so only for the same URL.
bool mayReuseLeftClone(const GitModule& gitModule, const QString& url, const QString& folder)
{
    // The folder is cleaned first so that different spellings reach the same clone:
    // `libs/./engine` looks in `modules/libs/engine`. With no directory there, nothing can be
    // wrongly reused and the answer is true.
    const QString clone =
        QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("modules/") + QDir::cleanPath(folder));
    if (!QFileInfo(clone).isDir())
        return true;
    const QString cloned =
        config::readValue(gitModule, QStringLiteral("remote.origin.url"), clone + QStringLiteral("/config")).value_or(QString());
    // A clone whose URL is missing or unreadable counts as a different one, so it is not forced
    // back into use.
    return !cloned.isEmpty() && withoutTrailingSlashes(cloned) == resolvedUrl(gitModule, url);
}

} // namespace

GitResult<std::monostate> add(const GitModule& gitModule, const QString& url, const QString& folder,
                              const std::shared_ptr<JobMonitor>& monitor)
{
    ProcessOutputHandler handler(monitor);
    // git refuses local paths to every submodule clone since it may follow a repository's own
    // .gitmodules; this one clones only the URL the user gave, nothing nested.
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always"),
                          QStringLiteral("submodule"), QStringLiteral("add")};
    // Without it git refuses another URL's clone and says how to go on.
    if (mayReuseLeftClone(gitModule, url, folder))
        arguments << QStringLiteral("--force");
    arguments << QStringLiteral("--progress") << QStringLiteral("--") << url << folder;
    // git's own check of the index reads the folder as a pathspec: "a*" would be taken by "a.txt".
    const auto added = remoterun::run(gitModule.path(), literalPathspecs(arguments), {}, handler);
    if (added.ok())
        return std::monostate();
    // Only when git ran and exited with a failure is its stderr examined for a connection problem;
    // without one the original error is returned. Other errors pass through unchanged.
    if (remoterun::isExitFailure(added.error()))
        return remoterun::connectionErrorOr(added.error(), handler.stderrText(), added.error());
    return added.error();
}

GitResult<std::monostate> updateRecursively(const GitModule& gitModule, const QString& folder,
                                            const std::shared_ptr<JobMonitor>& monitor)
{
    // `discardChanges` passes a null monitor through here, so this call must not come to depend on
    // having one.
    return runOperationInModule(gitModule,
                                literalPathspecs({QStringLiteral("submodule"), QStringLiteral("update"), QStringLiteral("--init"),
                                                  QStringLiteral("--recursive"), QStringLiteral("--"), folder}),
                                {.monitor = monitor, .lockedIndexRetries = IndexLockRetry::retries});
}

GitResult<std::monostate> updateAfterOperation(const GitModule& gitModule, const SubmodulesToUpdate& before,
                                               const std::shared_ptr<JobMonitor>& monitor)
{
    // Must be read after the operation has moved the superproject, since it is compared with the
    // state captured before it.
    const auto listed = Submodule::load(gitModule.workTree() + QStringLiteral("/.gitmodules"));
    if (!listed.ok())
        return listed.error();
    const auto isListed = [&](const QString& path) {
        return std::ranges::any_of(listed.value(), [&](const Submodule& now) { return now.path == path; });
    };
    const auto wasKnown = [&](const QString& path) {
        return std::ranges::any_of(before.submodules, [&](const SubmoduleToUpdate& then) { return then.path == path; });
    };
    // Suppose `a` (clean), `b` (dirty) and `c` (clean) were active before, and `a`, `b` and an
    // active `d` are listed now. The first loop takes `a` and drops `c` as no longer listed; the
    // second takes `d`. `b` is skipped by both, because `wasKnown` also covers the dirty ones;
    // without that its local changes would be at risk.
    QStringList paths;
    for (const SubmoduleToUpdate& then : before.submodules)
        if (!then.isDirty && then.isActive && isListed(then.path))
            paths << then.path;
    for (const Submodule& now : listed.value())
        if (now.isActive && !wasKnown(now.path))
            paths << now.path;
    // Applies to newly listed paths as well as earlier ones. Each test runs git once, and a path
    // whose state cannot be read is dropped, since `isInitialized` answers false for it.
    if (before.initializedOnly)
        paths.removeIf([&](const QString& path) { return !isInitialized(gitModule, path); });
    return updatePaths(gitModule, paths, monitor);
}

GitResult<std::monostate> update(const GitModule& gitModule, const std::vector<Submodule>& chosen,
                                 const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList paths;
    for (const Submodule& submodule : chosen)
        paths << submodule.path;
    return updatePaths(gitModule, paths, monitor);
}

bool isInitialized(const GitModule& gitModule, const QString& submodule)
{
    const auto response =
        runInModule(gitModule, literalPathspecs({QStringLiteral("submodule"), QStringLiteral("status"), QStringLiteral("--"), submodule}));
    if (!response.ok()) {
        logWarning("Cannot read the state of the submodule '" + submodule + "': " + response.error().description());
        return false;
    }
    // `git submodule status` puts `-` before the commit id of a submodule that is not initialised;
    // a space or `+` in that place means that it is.
    return !response.value().stdoutText.startsWith(u'-');
}

GitResult<std::monostate> discardChanges(const GitModule& parent, const QString& path)
{
    const QString folder = QDir(parent.workTree()).filePath(path);
    // An uninitialised submodule's folder is no repository of its own: opening it fails
    // instead of finding the parent.
    if (!QDir(folder).exists(QStringLiteral(".git")))
        return ResultError(ResultError::Kind::notFound, "'" + path + "' is not initialized.");
    const auto submodule = repository::open(folder);
    if (!submodule.ok())
        return submodule.error();
    // This resets to the submodule's own HEAD, not to the commit the parent records. It clears
    // modified tracked files first, as they could make the checkout in the final update fail.
    const auto reset = runOperationInModule(*submodule.value(),
                                            {QStringLiteral("reset"), QStringLiteral("--hard"), QStringLiteral("HEAD")},
                                            IndexLockRetry::repeated());
    if (!reset.ok())
        return reset;
    // Without `-d`, git leaves untracked folders in place, and without `-x` it leaves ignored
    // files.
    const auto clean = runOperationInModule(*submodule.value(), {QStringLiteral("clean"), QStringLiteral("-f")});
    if (!clean.ok())
        return clean;
    // Runs in the parent, because only the parent knows the recorded commit.
    return updateRecursively(parent, path, nullptr);
}

GitResult<RemovalCheck> checkRemoval(const GitModule& gitModule, const QString& path)
{
    // For a submodule that is not checked out the list of uncommitted paths stays empty, so
    // `remove` does not refuse it.
    RemovalCheck check;
    // An uninitialised submodule's empty folder is no repository: git would answer for the superproject.
    if (QFileInfo::exists(QDir(gitModule.workTree()).filePath(path + QStringLiteral("/.git")))) {
        const auto paths = status::uncommittedPaths(gitModule, path);
        if (!paths.ok())
            return paths.error();
        check.uncommittedPaths = paths.value();
    }
    // The path comes from .gitmodules, which anyone who can push may write: "--" keeps it a path.
    const auto staged = runInModule(gitModule, literalPathspecs({QStringLiteral("diff"), QStringLiteral("--cached"),
                                                                  QStringLiteral("--name-only"), QStringLiteral("--"), path}));
    if (!staged.ok())
        return staged.error();
    // `--name-only` prints a path only where the index differs from HEAD, so any text at all means
    // a staged change.
    check.staged = !staged.value().stdoutText.trimmed().isEmpty();
    return check;
}

GitResult<std::monostate> remove(const GitModule& gitModule, const QString& path)
{
    // The check is repeated even if the caller has just made one, because files may have changed
    // in between.
    const auto checked = checkRemoval(gitModule, path);
    if (!checked.ok())
        return checked.error();
    if (!checked.value().uncommittedPaths.isEmpty())
        return ResultError(ResultError::Kind::generic, removalRefusal(path, checked.value().uncommittedPaths));
    // `--force` makes git empty the submodule's folder even when it holds changes, so the refusal
    // above has to come first.
    const auto deinit = runOperationInModule(gitModule, literalPathspecs({QStringLiteral("submodule"), QStringLiteral("deinit"),
                                                                           QStringLiteral("--force"), QStringLiteral("--"), path}));
    if (!deinit.ok())
        return deinit;
    // A staged submodule (one just added) is removed only by force; its work tree was found clean.
    QStringList removal{QStringLiteral("rm"), QStringLiteral("-r")};
    // Uses the answer taken before the de-initialisation.
    if (checked.value().staged)
        removal << QStringLiteral("--force");
    return runOperationInModule(gitModule, literalPathspecs(removal << QStringLiteral("--") << path));
}

QString removalRefusal(const QString& path, const QStringList& uncommittedPaths)
{
    // One path gives "1 uncommitted file (", two give "2 uncommitted files (".
    const qsizetype count = uncommittedPaths.size();
    return "Submodule '" + path + "' was not deleted: deleting it would lose " + QString::number(count)
           + (count == 1 ? " uncommitted file (" : " uncommitted files (") + namedPaths(uncommittedPaths)
           + "). Commit, stash or discard them first.";
}

} // namespace krel::git::submodules
