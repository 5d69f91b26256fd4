/*
 * Checks names before git is run with them and answers with a message for the first rule broken,
 * or nothing. Names of references go through git's own rules first, then the length limits, then a
 * search for existing names they would collide with; folder paths have a separate check. The work
 * is done on text alone, so the results are only as fresh as the lists of names the caller passes
 * in.
 */
#include "Git/Refs/NewNameCheck.h"

#include "Git/Refs/ReferenceNameValidation.h"

#include <algorithm>
#include <climits>

namespace krel {

namespace {

// git writes "<name>.lock" beside every reference it changes.
constexpr qsizetype lockSuffixBytes = 5;

// The file system's limits count bytes, not characters: "é" is one character but two bytes in
// UTF-8.
qsizetype bytes(const QString& text)
{
    return text.toUtf8().size();
}

std::optional<QString> lengthProblem(const QString& fullName, const QString& gitDirectory)
{
    const QStringList parts = fullName.split(u'/');
    for (qsizetype index = 0; index < parts.size(); ++index) {
        // Only the last part becomes a file and gets the suffix; the others are folders. With
        // NAME_MAX at 255 the last part may hold 250 bytes and the others 255.
        const qsizetype limit = NAME_MAX - (index == parts.size() - 1 ? lockSuffixBytes : 0);
        if (bytes(parts[index]) > limit)
            return QStringLiteral("Name is too long: a part between '/' can hold at most %1 bytes").arg(limit);
    }
    // The reflog's path is the longest git writes: "<git directory>/logs/<full name>".
    if (!gitDirectory.isEmpty() && bytes(gitDirectory + "/logs/" + fullName) >= PATH_MAX)
        return QStringLiteral("Name is too long for a path in this repository's folder");
    return std::nullopt;
}

// A reference is a file: it cannot also be the folder of another.
struct Clash {
    QString existing;
    bool inside; // the new name would go inside `existing`, not hold it
};

std::optional<Clash> clashAmong(const QString& fullName, const QStringList& existingNames)
{
    for (const QString& existing : existingNames) {
        // The added slash makes whole parts count: "refs/heads/a/b" goes inside "refs/heads/a",
        // while "refs/heads/ab" does not. An equal name is no clash here.
        if (fullName.startsWith(existing + u'/'))
            return Clash{existing, true};
        if (existing.startsWith(fullName + u'/'))
            return Clash{existing, false};
    }
    return std::nullopt;
}

std::optional<QString> clashProblem(const QString& fullName, const ReferenceSite& site)
{
    const auto clash = clashAmong(fullName, site.existingReferences);
    if (!clash)
        return std::nullopt;
    const QString shown = clash->existing.startsWith(site.namespacePrefix)
                              ? clash->existing.mid(site.namespacePrefix.size())
                              : clash->existing;
    return (clash->inside ? "Name cannot go inside '" : "Name cannot be the folder of '") + shown + "', which exists";
}

} // namespace

ReferenceSite ReferenceSite::among(const QString& namespacePrefix, const QString& gitDirectory,
                                   const QStringList& fullNames, const QString& replaced)
{
    // namePrefix starts empty, and a caller that uses one sets it afterwards. Leaving out the
    // replaced name lets "a" be renamed to "a/b" without clashing with itself.
    ReferenceSite site{namespacePrefix, gitDirectory, {}, {}};
    for (const QString& name : fullNames)
        if (name.startsWith(namespacePrefix) && name != replaced)
            site.existingReferences.append(name);
    return site;
}

bool ReferenceSite::holdsInAnyCase(const QString& typed) const
{
    const QString fullName = namespacePrefix + namePrefix + typed;
    // Finds the equal names that the clash check lets pass. Case is ignored because "Main" and
    // "main" are the same file on some file systems.
    return std::any_of(existingReferences.begin(), existingReferences.end(), [&fullName](const QString& existing) {
        return existing.compare(fullName, Qt::CaseInsensitive) == 0;
    });
}

std::optional<QString> newReferenceNameProblem(const QString& typed, const ReferenceSite& site)
{
    // The typed part is checked alone first, since a prefix can hide its fault: "-x" is refused,
    // yet "feature/-x" would pass.
    if (auto problem = isValidReferenceName(typed))
        return problem;
    // The joined name can break a rule that neither half breaks, as "v@" and "{1" do together.
    if (auto problem = isValidReferenceName(site.namePrefix + typed))
        return problem;
    const QString fullName = site.namespacePrefix + site.namePrefix + typed;
    if (auto problem = lengthProblem(fullName, site.gitDirectory))
        return problem;
    return clashProblem(fullName, site);
}

std::optional<QString> typedReferencePartProblem(const QString& typed, const QString& fullName)
{
    if (auto problem = isValidReferenceName(typed))
        return problem;
    if (auto problem = isValidReferenceName(fullName))
        return problem;
    // The empty git directory turns off the limit on the whole path; the limit on each part still
    // holds.
    return lengthProblem(fullName, QString());
}

std::optional<QString> pushDestinationProblem(const QString& remote, const QString& destination,
                                             const QStringList& fullNames)
{
    const QString heads = QStringLiteral("refs/heads/");
    if (!destination.startsWith(heads))
        return std::nullopt;
    const QString tracking = "refs/remotes/" + remote + u'/';
    QStringList remoteBranches;
    // HEAD under a remote is this repository's pointer to the remote's default branch, not a
    // branch there.
    for (const QString& name : fullNames)
        if (name.startsWith(tracking) && name != tracking + "HEAD")
            remoteBranches.append(name);
    const QString branch = destination.mid(heads.size());
    // The destination is moved into the tracking namespace to be comparable: "refs/heads/a/b" on
    // "origin" is tested as "refs/remotes/origin/a/b".
    const auto clash = clashAmong(tracking + branch, remoteBranches);
    if (!clash)
        return std::nullopt;
    const QString existing = "'" + remote + "' has the branch '" + clash->existing.mid(tracking.size()) + "'";
    return existing + (clash->inside ? ": no branch can go inside it" : " inside this name");
}

std::optional<QString> newRemoteNameProblem(const QString& typed, const QStringList& fullNames, const QString& renamed)
{
    const QString folder = "refs/remotes/" + typed;
    // git takes them as names of remotes: they are refused only as a whole reference's name, and
    // a leading "-" only where a command would read it as an option, which none naming a remote does.
    const bool wholeNameOnly =
        typed == QLatin1String("HEAD") || typed == QLatin1String("@") || typed.startsWith(u'-');
    if (auto problem = wholeNameOnly ? std::nullopt : isValidReferenceName(typed))
        return problem;
    // "HEAD" stands in for a reference inside the remote's folder, so the typed name is judged as
    // a middle part. An empty name passes the check above but fails here on the double slash.
    if (auto problem = isValidReferenceName(folder + "/HEAD"))
        return problem;
    if (auto problem = lengthProblem(folder + "/HEAD", QString()))
        return problem;
    // The renamed remote's own references move with it.
    const QString moving = renamed.isEmpty() ? QString() : "refs/remotes/" + renamed + u'/';
    for (const QString& existing : fullNames) {
        if (!moving.isEmpty() && existing.startsWith(moving))
            continue;
        // The remote needs its name as a folder, so a reference "refs/remotes/a" blocks both "a"
        // and "a/b". The 13 is the length of "refs/remotes/".
        if (existing == folder || folder.startsWith(existing + u'/'))
            return "Its remote branches cannot go inside '" + existing.mid(13) + "', which exists";
    }
    return std::nullopt;
}

std::optional<QString> newFolderProblem(const QString& path)
{
    QString trimmed = path;
    // Trailing slashes would leave the last part empty: "/home/work/" has to yield "work". The
    // size test keeps a lone "/".
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QString name = trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
    if (name != name.trimmed())
        return QStringLiteral("A folder name cannot begin or end with a space");
    for (const QString& part : trimmed.split(u'/')) {
        // git takes ".git" in any case as its own folder.
        if (part.compare(QLatin1String(".git"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("No folder on the path can be named '.git'");
        if (bytes(part) > NAME_MAX)
            return QStringLiteral("A folder name can hold at most %1 bytes").arg(NAME_MAX);
    }
    // PATH_MAX includes the terminating zero byte, so a path of exactly that many bytes is already
    // too long.
    if (bytes(trimmed) >= PATH_MAX)
        return QStringLiteral("The path can hold at most %1 bytes").arg(PATH_MAX - 1);
    return std::nullopt;
}

} // namespace krel
