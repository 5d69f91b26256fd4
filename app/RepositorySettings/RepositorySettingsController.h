#pragma once

#include "Git/Commands/Keys/GpgKey.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/RepositorySettings.h"
#include "GitValues/GitResult.h"
#include "GitValues/UserIdentity.h"
#include "Sheets/KrelSheetController.h"
#include "platform/DelayedAction.h"

#include <QSize>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace krel {
class GitAvatarImageView;

class BugtrackerRulesViewController;
class CustomCommandsPreferencesController;

// The settings of one repository: its own identity, the lean-branching main branch and
// no-fast-forward choice, the tab width, the commit template and sign-off, the signing key, the
// issue-tracker rules and the repository's custom commands. Switches and choices are stored at
// once; the typed identity, the template and the rules only on Submit. git and gpg run on
// workers.
class RepositorySettingsController : public KrelSheetController {
    Q_OBJECT
public:
    RepositorySettingsController(GitModulePtr gitModule, RepositoryDataPtr repositoryData, QWidget* parent = nullptr);
    ~RepositorySettingsController() override;

    static constexpr int tabWidthMinimum = 1;
    static constexpr int tabWidthMaximum = 16;
    static inline const QSize defaultWindowSize{560, 345};
    static inline const QSize bugtrackersWindowSize{700, 450};
    static inline const QSize customCommandsWindowSize{730, 500};
    static inline const QSize generalWindowSize{560, 390};

    void refresh(bool keepInput) override;
    // Cancel keeps what was stored at once and drops the typed identity, template and rules.
    void submit() override;

    // Whether the reads of the last refresh have all arrived.
    bool isLoaded() const { return pendingLoads_ == 0; }

    QTabWidget* tabView() const { return tabs_; }
    QCheckBox* useGlobalIdentityCheckBox() const { return useGlobalIdentity_; }
    QLineEdit* usernameTextField() const { return name_; }
    QLineEdit* emailTextField() const { return email_; }
    QComboBox* mainBranchPopUpButton() const { return mainBranch_; }
    QCheckBox* noFastForwardCheckBox() const { return noFastForward_; }
    QLineEdit* tabWidthTextField() const { return tabWidth_; }
    QCheckBox* useGlobalCommitTemplateCheckBox() const { return useGlobalTemplate_; }
    QPlainTextEdit* commitTemplateTextView() const { return template_; }
    QLabel* commitTemplatePathLabel() const { return templatePath_; }
    QCheckBox* signOffCheckBox() const { return signOff_; }
    QComboBox* gpgKeysPopUpButton() const { return gpgKeys_; }
    QGroupBox* gpgSettingsBox() const { return gpgBox_; }
    QLabel* gpgErrorLabel() const { return gpgError_; }
    BugtrackerRulesViewController* bugtrackerRulesViewController() const { return bugtrackerRules_; }
    CustomCommandsPreferencesController* customCommandsViewController() const { return customCommands_; }

signals:
    // A refresh's reads, or a write with the refresh after it, have all arrived.
    void loaded();

private:
    struct Snapshot;
    QWidget* buildGeneralTab();
    QWidget* buildCommitTab();
    void refreshAll();
    void apply(const Snapshot& snapshot);
    void refreshMainBranches();
    void refreshGpgKeys();
    void showGpgKeys(const krel::GitResult<QList<GpgKey>>& keys);
    void finishLoad();
    void storeSettings(const std::function<void(RepositorySettings::Values&)>& change);
    void onUserToggle(QCheckBox* box, std::function<void(bool)> changed);
    void useGlobalIdentityChanged();
    void useGlobalCommitTemplateChanged();
    void tabWidthEdited();
    // A write answers what went wrong, or nothing; a declined overwrite is no fault.
    using ConfigWrite = std::function<std::optional<QString>()>;
    // Runs the writes on a worker, then reads everything again.
    void writeThenRefresh(ConfigWrite writes);
    ConfigWrite identityWrite() const;
    ConfigWrite templateWrite();
    void resizeForTab(int index);

    GitModulePtr gitModule_;
    RepositoryDataPtr repositoryData_;
    bool saveLocalIdentityRequired_ = false;
    bool saveCommitTemplateRequired_ = false;
    bool filling_ = false;
    int pendingLoads_ = 0;
    int generation_ = 0;
    std::unique_ptr<DelayedAction<UserIdentity>> updateAvatarAction_;

    QTabWidget* tabs_;
    QCheckBox* useGlobalIdentity_;
    QLineEdit* name_;
    QLineEdit* email_;
    GitAvatarImageView* avatar_;
    QComboBox* mainBranch_;
    QCheckBox* noFastForward_;
    QLineEdit* tabWidth_;
    QCheckBox* useGlobalTemplate_;
    QLabel* templatePath_;
    QPlainTextEdit* template_;
    QCheckBox* signOff_;
    QGroupBox* gpgBox_;
    QComboBox* gpgKeys_;
    QLabel* gpgError_;
    BugtrackerRulesViewController* bugtrackerRules_;
    CustomCommandsPreferencesController* customCommands_;
};

} // namespace krel
