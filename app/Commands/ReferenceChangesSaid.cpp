#include "Commands/ReferenceChangesSaid.h"

#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/RepositoryData.h"
#include "Jobs/OffInterface.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>

namespace krel {

namespace {

// The names the data holds of each kind: branches, tags, remote branches, linked worktrees.
struct Names {
    QList<QPair<QString, QSet<QString>>> kinds;

    static Names of(const RepositoryData* data)
    {
        QSet<QString> branches, tags, remoteBranches, worktrees;
        if (data && data->references) {
            for (const auto& branch : data->references->localBranches())
                branches.insert(branch->name());
            for (const auto& tag : data->references->tags())
                tags.insert(tag->name());
            for (const auto& branch : data->references->remoteBranches())
                remoteBranches.insert(branch->name());
        }
        if (data)
            for (const Worktree& worktree : data->worktrees.items())
                if (!worktree.isPrimary)
                    worktrees.insert(QFileInfo(worktree.path).fileName());
        return {{{QStringLiteral("branch"), branches},
                 {QStringLiteral("tag"), tags},
                 {QStringLiteral("remote branch"), remoteBranches},
                 {QStringLiteral("worktree"), worktrees}}};
    }
};

// "Deleted branch 'topic'", "Created tags 'v1', 'v2'", or "Created 40 remote branches".
QString said(const QString& done, const QString& kind, QStringList names)
{
    if (names.isEmpty())
        return {};
    const QString kinds = kind + (names.size() == 1 ? "" : kind.endsWith(u'h') ? "es" : "s");
    if (names.size() > 3)
        return QStringLiteral("%1 %2 %3").arg(done).arg(names.size()).arg(kinds);
    names.sort();
    for (QString& name : names)
        name = u'\'' + name + u'\'';
    return QStringLiteral("%1 %2 %3").arg(done, kinds, names.join(QStringLiteral(", ")));
}

QString changes(const Names& before, const Names& after)
{
    QStringList sentences;
    for (qsizetype i = 0; i < before.kinds.size(); ++i) {
        const auto& [kind, was] = before.kinds[i];
        const QSet<QString>& now = after.kinds[i].second;
        const bool worktree = kind == QLatin1String("worktree");
        for (const QString& sentence :
             {said(worktree ? QStringLiteral("Added") : QStringLiteral("Created"), kind, QSet(now).subtract(was).values()),
              said(worktree ? QStringLiteral("Removed") : QStringLiteral("Deleted"), kind, QSet(was).subtract(now).values())})
            if (!sentence.isEmpty())
                sentences << sentence;
    }
    return sentences.join(QStringLiteral(". "));
}

} // namespace

void sayReferenceChanges(RepositoryDocument& document, QWidget* speaker)
{
    // A refresh already waited for says what both commands did.
    if (document.property("referenceChangesAwaited").toBool())
        return;
    document.setProperty("referenceChangesAwaited", true);
    // One shot: a connection that held its own handle would keep itself, and the data it holds,
    // alive after disconnecting.
    QObject::connect(
        &document, &RepositoryDocument::repositoryDataUpdated, &document,
        [document = &document, speaker = QPointer<QWidget>(speaker), before = document.repositoryData()] {
            document->setProperty("referenceChangesAwaited", false);
            // Every name of a hundred thousand references, twice, is a tenth of a second: not on
            // the interface's thread.
            runOffInterface(
                document,
                [before, after = document->repositoryData()] {
                    return changes(Names::of(before.get()), Names::of(after.get()));
                },
                [speaker](const QString& text) {
                    if (speaker && !text.isEmpty())
                        accessibility::announce(speaker, text);
                });
        },
        Qt::SingleShotConnection);
}

} // namespace krel
