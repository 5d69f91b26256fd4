#pragma once

#include "GitValues/Revision.h"

#include <QString>

#include <memory>

namespace krel {

// One entry of the stash list.
class StashRevision : public Revision {
public:
    StashRevision(Sha sha, RevisionHeader header, Sha firstParent, QString reflogName)
        : Revision(sha, std::move(header)), firstParent_(firstParent), reflogName_(std::move(reflogName))
    {
    }

    // The commit that was checked out when the stash was made.
    const Sha& firstParent() const { return firstParent_; }
    // How menus and job names show a stash message: a "WIP" message whole, else what follows
    // its first ": " ("On main: fix" shows "fix"). A message that ends in a line feed, as a
    // renamed stash's does, is read with a trailing blank, which is not shown.
    static QString displayText(const QString& message)
    {
        qsizetype end = message.size();
        while (end > 0 && message.at(end - 1).isSpace())
            --end;
        const QString text = message.left(end);
        if (text.startsWith(QLatin1String("WIP")))
            return text;
        const qsizetype separator = text.indexOf(QLatin1String(": "));
        return separator < 0 ? text : text.mid(separator + 2);
    }

    // "stash@{N}", 0 the newest.
    const QString& reflogName() const { return reflogName_; }

private:
    Sha firstParent_;
    QString reflogName_;
};

using StashPtr = std::shared_ptr<const StashRevision>;

} // namespace krel
