#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace krel {

// The one check of the folder a clone, worktree or submodule is made in, as its sheet's input
// changes: first what the path itself breaks (newFolderProblem), then, off the GUI thread, what
// git finds there and refuses: a file, a folder that is not empty, and for a submodule whatever
// the repository's index holds at or below it (a tracked file, another submodule).
class NewFolderCheck : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What to tell the user; nothing when git will take the folder, or while the disk is being
    // looked at: a submit meanwhile is git's to refuse, and the sheet then comes back as typed.
    using Verdict = std::optional<QString>;
    // `path` absolute; `indexRepository`, for a submodule, the work tree whose index is asked and
    // the folder's path relative to it.
    Verdict check(const QString& path, const QString& indexRepository = QString(), const QString& relative = QString());
    // Typed again: even the same folder is looked at again, it may have been emptied meanwhile.
    void forget();

signals:
    // A look at the disk ended: the sheet checks its input again.
    void answered();

private:
    QString asked_;
    QString checked_;
    std::optional<QString> problem_;
};

} // namespace krel
