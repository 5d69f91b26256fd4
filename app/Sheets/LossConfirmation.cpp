#include "Sheets/LossConfirmation.h"

#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace krel::LossConfirmation {

namespace {

constexpr qsizetype namedFiles = 10;

QString list(const QString& heading, const QStringList& files)
{
    if (files.isEmpty())
        return {};
    QString text = heading;
    for (const QString& file : files.mid(0, namedFiles))
        text += "\n    " + file;
    if (files.size() > namedFiles)
        text += "\n    …and " + QString::number(files.size() - namedFiles) + " more";
    return text;
}

} // namespace

QString describe(const QStringList& changedFiles, const QStringList& untrackedFiles,
                 const QStringList& overwrittenFiles)
{
    const QStringList parts{list(QStringLiteral("Uncommitted changes in these files will be lost:"), changedFiles),
                            list(QStringLiteral("These untracked files will be deleted for good:"), untrackedFiles),
                            list(QStringLiteral("These untracked files will be overwritten:"), overwrittenFiles)};
    QStringList named;
    for (const QString& part : parts)
        if (!part.isEmpty())
            named << part;
    return named.join(QStringLiteral("\n\n"));
}

GitResult<QString> describeUncommittedChanges(const GitModule& gitModule, const std::optional<Sha>& target,
                                              const std::optional<Sha>& stoppedAt)
{
    const auto files = git::workingDirectory::uncommittedFiles(gitModule);
    if (!files.ok())
        return files.error();
    QStringList lost = files.value();
    if (stoppedAt) {
        const auto own = git::workingDirectory::pathsChangedBy(gitModule, *stoppedAt);
        if (!own.ok())
            return own.error();
        // Edited since git stopped: that is the user's.
        const auto edited = git::workingDirectory::unstagedFiles(gitModule);
        if (!edited.ok())
            return edited.error();
        const QSet<QString> owned(own.value().cbegin(), own.value().cend());
        const QSet<QString> changedSince(edited.value().cbegin(), edited.value().cend());
        lost.removeIf([&](const QString& path) { return owned.contains(path) && !changedSince.contains(path); });
    }
    QStringList overwritten;
    if (target) {
        // A file the target holds as it is now loses nothing: the reset brings the same back. The
        // rebase's own files at a stop are such files.
        const auto differing = git::workingDirectory::filesDifferingFrom(gitModule, *target);
        if (!differing.ok())
            return differing.error();
        const QSet<QString> differs(differing.value().cbegin(), differing.value().cend());
        lost.removeIf([&](const QString& path) { return !differs.contains(path); });
        // git replaces an untracked file where the commit has one, without a word.
        const auto arriving = git::workingDirectory::pathsOnlyIn(gitModule, *target);
        if (!arriving.ok())
            return arriving.error();
        const QSet<QString> changed(files.value().cbegin(), files.value().cend());
        const QDir workTree(gitModule.workTree());
        for (const QString& path : arriving.value()) {
            const QFileInfo file(workTree.filePath(path));
            if ((file.exists() || file.isSymLink()) && !changed.contains(path))
                overwritten << path;
        }
    }
    return describe(lost, {}, overwritten);
}

} // namespace krel::LossConfirmation
