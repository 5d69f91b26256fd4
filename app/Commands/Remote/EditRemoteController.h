#pragma once

#include "Commands/Remote/RemoteSheet.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace krel {

class ReferencesOnDisk;
class RemoteUrlField;

// Adds a remote, or changes a remote's URL and name (a submodule's URL optionally through its
// superproject); runs git as a job while it stays open and ends with the job's outcome.
class EditRemoteController : public RemoteSheet {
    Q_OBJECT
public:
    // Without a remote the sheet adds one.
    EditRemoteController(SheetHost& host, RemotePtr remote, QWidget* parent = nullptr);

    QPointer<QLineEdit> remoteNameTextField;
    QPointer<RemoteUrlField> urlField;
    QPointer<QWidget> accountsContainer;
    QPointer<QComboBox> accountsPopUpButton;
    QPointer<QWidget> syncCheckBoxContainer;
    QPointer<QCheckBox> syncCheckBox;

    void refresh(bool keepInput) override;
    bool isInputValid() const override;
    void submit() override;

protected:
    void rereadAfterRefusal() override;

private:
    void apply(std::vector<RemotePtr> remotes, bool keepInput);
    QString name() const;
    void inputChanged();
    void updateSyncCheckBox();
    // Offered for an https URL of a hosting kind with two or more accounts: the user part of the
    // URL picks the account whose token answers.
    void updateAccountsMenu();
    void accountChosen(int index);

    RemotePtr remote_;
    std::vector<RemotePtr> remotes_;
    // What the remote-tracking references of a new name would meet.
    QPointer<ReferencesOnDisk> references_;
};

} // namespace krel
