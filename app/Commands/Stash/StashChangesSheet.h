#pragma once

#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;

namespace krel {

// Saves all local changes in the stash list, with an optional message, the untracked files
// staged first when asked (remembered for the stash and the snapshot sheets alike). A run that
// stored no stash leaves the sheet open as typed, with git's reason.
class StashChangesSheet : public BranchJobSheet {
    Q_OBJECT
public:
    QPointer<QLineEdit> stashMessageTextField;
    QPointer<QCheckBox> stageNewFilesCheckbox;

    void submit() override;

protected:
    StashChangesSheet(GitModulePtr gitModule, const QString& title, const QString& submitTitle, bool withIcon,
                      QWidget* parent);

    struct Request {
        GitModulePtr gitModule;
        std::optional<QString> message;
        bool stageNewFiles = false;
    };
    virtual QString jobName() const = 0;
    // The job's git work; runs on the job's thread.
    virtual std::function<GitResult<std::monostate>(const Request&, const std::shared_ptr<JobMonitor>&)> work() const = 0;
    QWidget* refusableField() const override;

    const GitModulePtr gitModule_;
};

// Stashes the local changes: they leave the working tree.
class CreateStashController : public StashChangesSheet {
    Q_OBJECT
public:
    explicit CreateStashController(GitModulePtr gitModule, QWidget* parent = nullptr);

protected:
    QString jobName() const override { return QStringLiteral("Stash local changes"); }
    std::function<GitResult<std::monostate>(const Request&, const std::shared_ptr<JobMonitor>&)> work() const override;
};

// Records the local changes as a stash while the working tree keeps them.
class SaveSnapshotController : public StashChangesSheet {
    Q_OBJECT
public:
    // `headName`: the active branch, else the short HEAD id, else empty; names a snapshot without message.
    SaveSnapshotController(GitModulePtr gitModule, QString headName, QWidget* parent = nullptr);

protected:
    QString jobName() const override { return QStringLiteral("Stash snapshot"); }
    std::function<GitResult<std::monostate>(const Request&, const std::shared_ptr<JobMonitor>&)> work() const override;

private:
    const QString headName_;
};

} // namespace krel
