#pragma once

#include "Commands/Remote/RemoteSheet.h"

class QComboBox;

namespace krel {
class GitPointView;

// Pushes one tag to the remote chosen in its pop-up; ends once the job is scheduled.
class PushTagController : public RemoteSheet {
    Q_OBJECT
public:
    PushTagController(SheetHost& host, GitModulePtr gitModule, TagPtr tag,
                      RemotePtr defaultRemote, QWidget* parent = nullptr);

    QPointer<GitPointView> tagPointView;
    QPointer<QComboBox> remotesPopUpButton;

    void refresh(bool keepInput) override;
    bool isInputValid() const override;
    void submit() override;

private:
    GitModulePtr gitModule_;
    TagPtr tag_;
    RemotePtr defaultRemote_;
    std::vector<RemotePtr> remotes_;
};

} // namespace krel
