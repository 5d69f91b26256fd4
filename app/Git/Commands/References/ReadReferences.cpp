/*
 * Gives two views of a repository's references. storage reads HEAD and the reference list through
 * the core library and builds one table from them and the config's upstreams. list runs git
 * for-each-ref, and parseLine turns each output line into a reference object or drops it. The
 * field order in the format string and the field indexes in parseLine must change together.
 */
#include "Git/Commands/References/ReadReferences.h"

#include "CoreBindings/References/BtReferenceList.h"
#include "Git/Refs/ReadHead.h"
#include "Git/Refs/RemoteBranch.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <QTimeZone>

namespace krel::git::references {

namespace {

// For a branch the starred fields are empty; an annotated tag fills them with its target's id and
// date and has no committer date of its own.
const QString format = QStringLiteral("--format=%(objectname)\t%(refname)\t%(HEAD)\t%(upstream)\t%(*objectname)\t"
                                      "%(committerdate:raw)\t%(*committerdate:raw)");

// Takes the seconds before the first space and drops the zone, so "1700000000 +0200" gives
// 1700000000 in UTC; an empty or non-numeric field gives none.
std::optional<QDateTime> rawDate(const QString& field)
{
    const QString seconds = field.section(u' ', 0, 0);
    bool ok = false;
    const qint64 value = seconds.toLongLong(&ok);
    if (seconds.isEmpty() || !ok)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(value, QTimeZone::utc());
}

} // namespace

Sha parseSha(QStringView text) { return Sha::fromHexDigits(text.left(40).toLatin1()); }

GitResult<ReferenceStoragePtr> storage(const GitModule& gitModule,
                                        const GitConfig& gitConfig)
{
    const auto head = readHead(gitModule);
    if (!head.ok()) {
        logError(head.error().description());
        return head.error();
    }
    // False keeps tags in the list, unlike refreshStorage, which passes the hide-tags setting
    // here.
    const auto references = BtReferenceList::read(gitModule.mainGitDirectory(), false);
    if (!references.ok())
        return references.error();
    return ReferenceStorage::create(references.value().table(), {},
                                    ReferenceStorage::readUpstreams(gitConfig.sections()), head.value());
}

GitResult<QList<ReferencePtr>> list(const GitModule& gitModule, Subdomain subdomains)
{
    QStringList arguments{QStringLiteral("for-each-ref"), format};
    const Subdomain kinds = subdomains.intersected(Subdomain::references);
    // When none or all of the kinds are asked for, no pattern is passed, so git lists everything
    // under refs and parseLine decides what stays.
    if (kinds != Subdomain(Subdomain::references) && !kinds.isEmpty()) {
        if (kinds.contains(Subdomain::localBranches))
            arguments << QStringLiteral("refs/heads/");
        if (kinds.contains(Subdomain::remoteBranches))
            arguments << QStringLiteral("refs/remotes/");
        if (kinds.contains(Subdomain::tags))
            arguments << QStringLiteral("refs/tags/");
    }
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    const QStringList lines = response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts);
    QList<ReferencePtr> references;
    references.reserve(lines.size());
    // A line that gives null is left out instead of failing the whole list.
    for (const QString& line : lines)
        if (auto reference = parseLine(line))
            references.append(std::move(reference));
    Reference::sort(references);
    return references;
}

ReferencePtr parseLine(const QString& line)
{
    const QStringList fields = line.split(u'\t');
    // Empty fields count, so a branch without an upstream still splits into seven.
    if (fields.size() != 7) {
        logError("Cannot parse reference line '" + line + "'");
        return nullptr;
    }
    const auto sha = Sha::fromString(QStringView(fields[0]));
    if (!sha) {
        logError("Cannot parse SHA in reference line '" + line + "'");
        return nullptr;
    }
    const QString& fullReference = fields[1];
    if (fullReference == u"refs/stash")
        return nullptr;
    const auto upstream = fields[3].isEmpty() ? std::nullopt : std::optional<QString>(fields[3]);
    // An annotated tag falls through to its target's date; a reference with neither, such as a tag
    // of a blob, gets the epoch.
    const QDateTime date = rawDate(fields[5]).value_or(rawDate(fields[6]).value_or(Reference::epoch()));
    auto reference = Reference::create(*sha, fields[2] == u"*", fullReference, upstream, fields[4], date);
    if (!reference) {
        logWarning("Cannot parse reference " + fullReference);
        return nullptr;
    }
    // A remote's HEAD, such as refs/remotes/origin/HEAD, merely points at another remote branch,
    // so it is dropped.
    if (const auto* remote = dynamic_cast<const RemoteBranch*>(reference.get()); remote && remote->shortName() == u"HEAD")
        return nullptr;
    return reference;
}

} // namespace krel::git::references
