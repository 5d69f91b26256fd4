#pragma once

#include "Commands/Remote/RemoteSheet.h"

class QCheckBox;
class QComboBox;

namespace krel {

// Fetches one remote, or all of them, as a job of the window; ends once the job is scheduled.
class FetchWindowController : public RemoteSheet {
    Q_OBJECT
public:
    FetchWindowController(SheetHost& host, RemotePtr remote, QWidget* parent = nullptr);

    QPointer<QComboBox> remotesPopUpButton;
    QPointer<QCheckBox> fetchAllRemotesCheckbox;

    void reloadRemotes();
    bool isInputValid() const override;
    void submit() override;

private:
    void apply(std::vector<RemotePtr> remotes);
    void remoteActivated(int index);

    RemotePtr remote_;
    std::vector<RemotePtr> remotes_;
};

} // namespace krel
