#pragma once

#include "Commands/Remote/RemoteSheet.h"

class QComboBox;

namespace krel {

// Downloads the Git LFS objects of the remote chosen in its pop-up: the pull form also writes
// them into the work tree, the fetch form only fills the local store. Ends once its job is on the
// tab, which shows the job's progress and its failure.
class GitLfsTransferController : public RemoteSheet {
    Q_OBJECT
public:
    enum class Kind { pull, fetch };

    GitLfsTransferController(Kind kind, SheetHost& host, QWidget* parent = nullptr);

    QPointer<QComboBox> remotesPopUpButton;

    void refresh(bool keepInput) override;
    bool isInputValid() const override;
    void submit() override;

private:
    Kind kind_;
    GitModulePtr gitModule_;
    std::vector<RemotePtr> remotes_;
};

} // namespace krel
