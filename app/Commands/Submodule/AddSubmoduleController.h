#pragma once

#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace krel {

class NewFolderCheck;

// Adds a submodule from a remote URL into a folder of the repository, then updates it when asked.
class AddSubmoduleController : public BranchJobSheet {
    Q_OBJECT
public:
    // `submodulePaths`: the repository's submodules, relative to its folder.
    explicit AddSubmoduleController(GitModulePtr gitModule, QStringList submodulePaths = {},
                                    QWidget* parent = nullptr);

    QPointer<QLineEdit> repositoryUrlTextField;
    QPointer<QLineEdit> folderPathTextField;
    QPointer<QLabel> finalPathHintTextField;
    QPointer<QCheckBox> updateSubmoduleCheckbox;

    bool isInputValid() const override;
    void submit() override;

    // Where a folder lands: "/" and its components below the repository, else the absolute path.
    static QString finalPathHint(const QString& repositoryPath, const QString& folder);
    // Why the folder cannot hold a submodule: outside the repository, a part git would read as
    // an option, or one of `submodulePaths` or inside one.
    static std::optional<QString> folderProblem(const QString& repositoryPath, const QString& folder,
                                                const QStringList& submodulePaths = {});

protected:
    QWidget* refusableField() const override;

private:
    void fillFromPasteboard();
    void updateFinalPathHint();

    const GitModulePtr gitModule_;
    const QStringList submodulePaths_;
    QPointer<NewFolderCheck> folderCheck_;
};

} // namespace krel
