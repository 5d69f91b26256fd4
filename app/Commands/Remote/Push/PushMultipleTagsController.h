#pragma once

#include "Commands/Remote/RemoteSheet.h"
#include "Git/Refs/Tag.h"

class QComboBox;
class QLabel;
class QTableWidget;

namespace krel {

// Pushes several tags in one git run to the remote chosen in its pop-up; ends once the job is
// scheduled.
class PushMultipleTagsController : public RemoteSheet {
    Q_OBJECT
public:
    PushMultipleTagsController(SheetHost& host, GitModulePtr gitModule,
                               std::vector<TagPtr> tags, RemotePtr defaultRemote, QWidget* parent = nullptr);

    QPointer<QLabel> sheetDescription;
    QPointer<QTableWidget> tableView;
    QPointer<QComboBox> remotesPopUpButton;

    void refresh(bool keepInput) override;
    bool isInputValid() const override;
    void submit() override;

private:
    GitModulePtr gitModule_;
    std::vector<TagPtr> tags_;
    RemotePtr defaultRemote_;
    std::vector<RemotePtr> remotes_;
};

} // namespace krel
