#pragma once

#include "Commands/Remote/Push/PushTargetMenu.h"
#include "Commands/Remote/RemoteSheet.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace krel {

// Pushes one local branch to one remote: to its upstream, a new or an existing branch of the
// remote or a custom target, optionally tracking it, with all tags, or forced with a lease on
// what the sheet showed; ends once the job is scheduled.
class PushWindowController : public RemoteSheet {
    Q_OBJECT
public:
    PushWindowController(SheetHost& host, RemotePtr remote, LocalBranchPtr localBranch, QWidget* parent = nullptr);

    QPointer<QWidget> remotesView;
    QPointer<QComboBox> remotesPopUpButton;
    QPointer<QComboBox> branchesPopUpButton;
    QPointer<QComboBox> remoteBranchesPopUpButton;
    QPointer<QWidget> trackView;
    QPointer<QCheckBox> trackCheckBox;
    QPointer<QCheckBox> pushAllTagsCheckBox;
    QPointer<QCheckBox> forcePushCheckBox;
    QPointer<QLabel> forcePushWarningIcon;

    static const QString forcePushToolTip;

    bool isInputValid() const override;
    void submit() override;
    void reloadData();
    const PushTargetMenu& targetMenu() const { return targetMenu_; }
    // Opens the custom refspec sheet on this sheet; the menu is rebuilt when it ends.
    void showCustomRefspecSheet();

signals:
    // The custom refspec sheet is shown.
    void customRefspecSheetShown(KrelSheetController* sheet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(Branches branches);
    void updateRemoteBranches();
    void updateTrackOption(bool selectRemote);
    void targetActivated(int index);
    void checkSubmodules();
    // The full reference the push updates on the remote.
    QString chosenDestination() const;
    // Why the remote cannot take the chosen target beside its branches as last fetched.
    std::optional<QString> targetProblem() const;
    void showTargetProblem();
    QStringList remoteBranchNames() const;
    const Remote* selectedRemote() const;
    const LocalBranch* selectedLocalBranch() const;
    QString recentRemoteName() const;

    RemotePtr remoteToSelect_;
    LocalBranchPtr localBranchToSelect_;
    std::vector<RemotePtr> remotes_;
    git::remotes::PushRemotes pushRemotes_;
    QList<LocalBranchPtr> localBranches_;
    QList<RemoteBranchPtr> allRemoteBranches_;
    std::optional<QString> customRefspec_;
    PushTargetMenu targetMenu_;
    bool submoduleCheckStarted_ = false;
    bool showingTargetProblem_ = false;
};

} // namespace krel
