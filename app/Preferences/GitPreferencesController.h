#pragma once

#include "GitValues/UserIdentity.h"
#include "platform/DelayedAction.h"
#include "platform/GitInstanceType.h"

#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace krel {
class GitAvatarImageView;
class HyperlinkTextField;

// The Git pane: which git runs, the PATH its children get, and the user's global identity.
// What it shows is read again on a worker each time it appears; typed names and addresses reach
// the global configuration half a second after the last key.
class GitPreferencesController : public QWidget {
    Q_OBJECT
public:
    explicit GitPreferencesController(QWidget* parent = nullptr);

    QComboBox* gitPathPopUpButton() const { return gitPath_; }
    QComboBox* envPathPopUpButton() const { return envPath_; }
    QLineEdit* gitFullNameTextField() const { return name_; }
    QLineEdit* gitEmailTextField() const { return email_; }
    GitAvatarImageView* userAvatarImageView() const { return avatar_; }
    // Whether the instances and the identity of the last appearance have arrived.
    bool isLoaded() const { return loaded_; }

    // Checks the chosen program on a worker, then stores it as the custom git, or says
    // "Invalid Git binary" and asks again.
    void chooseCustomGitInstance(const QString& path);
    // Whether the file is a git with its "libexec/git-core" beside its "bin" that answers its
    // version. Blocks: worker threads only.
    static bool isValidCustomGit(const QString& path);

    static inline const QString addCustomGitInstanceMenuItemTitle = QStringLiteral("Custom Git Instance…");

signals:
    void loaded();
    // A typed value went to the global configuration.
    void identityWritten(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Snapshot;
    void load();
    void apply(const Snapshot& snapshot);
    void rebuildEnvPathPopUp();
    void gitPathChanged(int index);
    void envPathChanged(int index);
    void openCustomGitPanel(const QString& folder);
    void identityEdited(QLineEdit* field);
    void writeIdentity(const QString& key, QLineEdit* field);
    UserIdentity typedIdentity() const;

    QComboBox* gitPath_;
    QComboBox* envPath_;
    QLineEdit* name_;
    QLineEdit* email_;
    GitAvatarImageView* avatar_;
    HyperlinkTextField* avatarLink_;
    std::unique_ptr<DelayedAction<UserIdentity>> updateAvatarAction_;
    std::unique_ptr<DelayedAction<QString>> setUsernameAction_;
    std::unique_ptr<DelayedAction<QString>> setUserEmailAction_;
    bool loaded_ = false;
    bool filling_ = false;
    int generation_ = 0;
};

} // namespace krel
