#pragma once

#include "Git/Refs/Reference.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace krel {

// Where a new reference goes and what is there already.
struct ReferenceSite {
    QString namespacePrefix;         // "refs/heads/", "refs/tags/"
    QString gitDirectory;            // the folder holding "refs"; empty: the path's length is not known
    QStringList existingReferences;  // full names
    QString namePrefix;              // put before the typed name, as git-flow's "feature/"

    // The site under `namespacePrefix` among the references of `fullNames`; `replaced`, the full
    // name of a reference being renamed, is left out.
    static ReferenceSite among(const QString& namespacePrefix, const QString& gitDirectory, const QStringList& fullNames,
                               const QString& replaced = QString());
    // The full names of `references`.
    template <class Item>
    static QStringList namesOf(const QList<std::shared_ptr<const Item>>& references)
    {
        QStringList names;
        names.reserve(references.size());
        for (const auto& reference : references)
            names.append(reference->fullReference());
        return names;
    }
    // Whether a reference of the name `typed` stands for, in any case, is there already.
    bool holdsInAnyCase(const QString& typed) const;
};

// The one check of a name the user types for a new reference: git's rules for what was typed, the
// file system's limits on the files git writes for it (a part between '/' with the ".lock" git adds,
// the whole path) and the references it would meet as a file and a folder of the same name. The
// message of the first rule broken, nothing when git will take it. Callers handle the empty name.
std::optional<QString> newReferenceNameProblem(const QString& typed, const ReferenceSite& site);

// The same for a name git keeps inside `fullName` (a remote in "refs/remotes/<name>/…", a push
// target): the typed part's own rules first, so that the message names what was typed.
std::optional<QString> typedReferencePartProblem(const QString& typed, const QString& fullName);

// The check of the branch a push makes on `remote` at `destination` (a full name; only branches are
// checked): a branch of that remote among `fullNames`, as last fetched, that it would meet as a
// file and a folder of the same name. The remote refuses it, and this repository could not track it.
std::optional<QString> pushDestinationProblem(const QString& remote, const QString& destination,
                                             const QStringList& fullNames);

// The check of a new remote's name (or a remote's new name, `renamed` its old one): git's rules for
// the part it takes in "refs/remotes/<name>/…", the file system's limits, and the references among
// `fullNames` its remote-tracking references would meet as a file and a folder of the same name.
std::optional<QString> newRemoteNameProblem(const QString& typed, const QStringList& fullNames,
                                            const QString& renamed = QString());

// The one check of the folder a clone, worktree or submodule creates at the absolute `path` (git is
// handed it absolute, so that a name starting with "-" is never read as an option): blanks at
// either end of its name are almost always typed by mistake; a part named ".git" is git's own
// folder, where git clones and then fails; each part and the whole path within the file system's
// limits.
std::optional<QString> newFolderProblem(const QString& path);

} // namespace krel
