#pragma once

// What the tests of the revision list's input share: a stand-in for the repository commands the
// list starts, which writes each call down as one line, and the row of a commit.

#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RevisionListActions.h"
#include "RevisionList/RevisionsDataSource.h"

#include <QStringList>

#include <string>

namespace krel::test {

// The first row showing the commit, −1 when the list does not show it.
inline int rowOfCommit(RepositoryController* controller, const std::string& hex)
{
    const krel::Sha id = *krel::Sha::fromString(QString::fromStdString(hex));
    const auto rows = controller->revisionsDataSource().visualGraph()->rows(std::span(&id, 1));
    return rows.empty() ? -1 : int(rows.front());
}

class RecordingRevisionListActions : public RevisionListActions {
public:
    QStringList calls;

    void applyStash(RepositoryController*, std::shared_ptr<const krel::StashRevision> stash) override
    {
        calls << "applyStash " + stash->reflogName();
    }
    void checkoutBranch(RepositoryController*, std::shared_ptr<const krel::Branch> branch) override
    {
        calls << "checkoutBranch " + branch->fullReference();
    }
    void checkoutDetached(RepositoryController*, krel::RevisionPtr revision) override
    {
        calls << "checkoutDetached " + revision->sha().hexString();
    }
    void removeStashes(RepositoryController*, std::vector<std::shared_ptr<const krel::StashRevision>> stashes) override
    {
        QStringList names;
        for (const auto& stash : stashes)
            names << stash->reflogName();
        calls << "removeStashes " + names.join(' ');
    }
    void removeReferences(RepositoryController*, QList<krel::ReferencePtr> references,
                          std::shared_ptr<const krel::RepositoryReferences> repositoryReferences,
                          std::vector<std::shared_ptr<const krel::Remote>>) override
    {
        QStringList names;
        for (const auto& reference : references)
            names << reference->fullReference();
        calls << "removeReferences " + names.join(' ') + (repositoryReferences ? "" : " without references");
    }
    void showRevisionInSeparateWindow(RepositoryController*, std::shared_ptr<const krel::RevisionDiffTarget> target,
                                      std::optional<QString>) override
    {
        if (const auto* range = dynamic_cast<const krel::RevisionDiffTarget::Range*>(target.get()))
            calls << "show " + range->sha().hexString() + ".." + range->src().hexString();
        else
            calls << "show " + target->sha().hexString();
    }
    void rebaseInteractive(RepositoryController*, std::shared_ptr<const krel::LocalBranch> source, std::optional<krel::Sha> base,
                           RebaseDropAction action) override
    {
        calls << QStringLiteral("rebase %1 %2 %3 %4 onto %5")
                     .arg(source->name(), action.kind == RebaseDropAction::Kind::fixup ? "fixup" : "move",
                          action.dragged.hexString(), action.target.hexString(),
                          base ? base->hexString() : QStringLiteral("root"));
    }
    void applyPatch(RepositoryController*, const QString& patchFile) override { calls << "applyPatch " + patchFile; }
    void openRepository(RepositoryController*, const QString& path) override { calls << "openRepository " + path; }
};

} // namespace krel::test
