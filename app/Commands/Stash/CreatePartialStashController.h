#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

#include <vector>

class QLineEdit;
class QListView;

namespace krel {

class PartialStashModel;

// Stashes the ticked files only; the files selected in the commit view start ticked.
class CreatePartialStashController : public BranchJobSheet {
    Q_OBJECT
public:
    CreatePartialStashController(GitModulePtr gitModule, const std::vector<ChangedFile>& files,
                                 const std::vector<ChangedFile>& changedFiles, QWidget* parent = nullptr);

    QPointer<QListView> tableView;
    QPointer<QLineEdit> stashMessageTextField;
    PartialStashModel* model() const { return model_; }

    // Nothing ticked would have git stash every change.
    bool isInputValid() const override;
    void submit() override;

protected:
    void showEvent(QShowEvent* event) override;
    QWidget* refusableField() const override;

private:
    const GitModulePtr gitModule_;
    PartialStashModel* model_;
};

} // namespace krel
