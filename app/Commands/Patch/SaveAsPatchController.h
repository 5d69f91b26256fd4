#pragma once

#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"
#include "GitValues/Revision.h"
#include "GitValues/Sha.h"

#include <QPointer>

#include <optional>

class QFileDialog;
class QLabel;

namespace krel {
class GitPointsView;

// Saves one commit, or the range from `src` to `dstRevision`, as a patch file in mail format.
class SaveAsPatchController : public BranchJobSheet {
    Q_OBJECT
public:
    SaveAsPatchController(GitModulePtr gitModule, RevisionPtr dstRevision, std::optional<Sha> src,
                          QWidget* parent = nullptr);

    QPointer<QLabel> revisionsLabel;
    QPointer<GitPointsView> gitPointsView;
    // The save panel while it is open.
    QPointer<QFileDialog> savePanel;

    // "<folder>-<short id>-<subject>.patch", or "<folder>-<short id>-<short id of src>.patch" for a
    // range; the subject cleaned as format-patch cleans it for its file names.
    QString proposedFileName() const;
    // format-patch's file-name form of a subject: runs of other characters become one "-".
    static QString sanitizedSubject(const QString& subject);

    void submit() override;

signals:
    // The commits are listed (also when listing them failed).
    void revisionsLoaded();

private:
    void showRevisions(const QList<RevisionPtr>& revisions);
    void save(const QString& path);

    const GitModulePtr gitModule_;
    const RevisionPtr dstRevision_;
    const std::optional<Sha> src_;
};

} // namespace krel
