/*
 * Finds out which commits the server's tags would bring in place of the local ones. The tags are
 * listed on the server first, the listing is reduced to one object per exact name, and each object
 * is then looked up in the local repository. The result separates commits that are here from tags
 * whose objects are missing.
 */
#include "Git/Commands/Remotes/RemoteTags.h"

#include "Git/Commands/Remotes/RemoteRun.h"
#include "Git/Repository/ModuleRun.h"

#include <QHash>

namespace krel::git::remotes {

namespace {

// Each tag's object, an annotated tag's commit rather than the tag itself.
QHash<QString, QString> objectsOf(const QString& listing, const QStringList& tags)
{
    QHash<QString, QString> objects;
    // A line is an object, a tab and a name. A "^{}" line always overwrites and a plain one only
    // fills a gap, so the order of the two does not matter.
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QString object = line.section(u'\t', 0, 0);
        QString name = line.section(u'\t', 1);
        const bool peeled = name.endsWith(QLatin1String("^{}"));
        if (peeled)
            name.chop(3);
        // git matches the names given at their ends: only the exact ones count.
        if (tags.contains(name) && (peeled || !objects.contains(name)))
            objects.insert(name, object);
    }
    return objects;
}

} // namespace

GitResult<ReplacingTags> replacingTags(const GitModule& gitModule, const Remote& remote, const QStringList& tags)
{
    ReplacingTags replacing;
    // Without names ls-remote would list every tag, so the server is not asked at all.
    if (tags.isEmpty())
        return replacing;
    // The monitor is a private one: the caller follows no progress here, and the handler is needed
    // for the texts it collects.
    ProcessOutputHandler handler(std::make_shared<JobMonitor>());
    const auto listed = remoterun::run(gitModule.path(),
                                       QStringList{QStringLiteral("ls-remote"), QStringLiteral("--tags")} +
                                           remoterun::remoteOperand(remote.name()) + tags,
                                       {{QStringLiteral("NO_PROMPT"), QStringLiteral("0")}}, handler);
    if (!listed.ok())
        return remoterun::connectionErrorOr(listed.error(), handler.stderrText(), handler.failure(listed.error()));
    const QHash<QString, QString> objects = objectsOf(handler.stdoutText(), tags);
    for (const QString& tag : tags) {
        // A tag gone from the server brings nothing.
        const QString object = objects.value(tag);
        if (object.isEmpty())
            continue;
        const auto commit = runInModule(gitModule,
                                        {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"),
                                         QStringLiteral("--end-of-options"), object + "^{commit}"},
                                        {.silent = true});
        // A tag object that is here has been peeled to its commit by "^{commit}". When that fails
        // but the object exists, the tag points at something other than a commit, such as a tree,
        // and goes into neither list.
        if (commit.ok())
            replacing.localCommits << commit.value().stdoutText.trimmed();
        else if (!runInModule(gitModule, {QStringLiteral("cat-file"), QStringLiteral("-e"), object}, {.silent = true}).ok())
            replacing.unknown << tag.mid(QStringLiteral("refs/tags/").size());
    }
    return replacing;
}

} // namespace krel::git::remotes
