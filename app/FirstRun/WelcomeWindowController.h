#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace krel {
class PathPopUpButton;

class BusyIndicator;
class RepositoryList;
class UserDefaults;

// The first start: asks for the global git identity and one source folder, scans the folder
// for repositories, then reports welcomeCompleted. Cancel quits the application.
class WelcomeWindowController : public QWidget {
    Q_OBJECT
public:
    WelcomeWindowController(UserDefaults& userDefaults, RepositoryList& repositoryList, QWidget* parent = nullptr);

    QLineEdit* userNameTextField() const { return userNameTextField_; }
    QLineEdit* emailTextField() const { return emailTextField_; }
    PathPopUpButton* sourceDirsPathControl() const { return sourceDirsPathControl_; }
    QLabel* sourceDirsWarningIcon() const { return sourceDirsWarningIcon_; }
    QLabel* sourceDirsWarning() const { return sourceDirsWarning_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* finishButton() const { return finishButton_; }
    BusyIndicator* busyProgressIndicator() const { return busyProgressIndicator_; }
    // The question shown over the window, while it is up.
    QMessageBox* alert() const;

    void finishButtonClicked();
    void updateSourceDirectoryState();

signals:
    // The identity is written, the folder saved and scanned.
    void welcomeCompleted();
    // The global identity was read and the fields filled where the user had typed nothing.
    void identityRead();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readGlobalIdentity();
    void useValidGit();
    void showAlert(const QString& message, const QString& informative);
    void completeSetup(const QString& userName, const QString& email, const QString& sourceDirectory);
    void setInputEnabled(bool enabled);
    void quit();
    static bool isRepositoryWindowOpen();

    UserDefaults& userDefaults_;
    RepositoryList& repositoryList_;
    QLineEdit* userNameTextField_;
    QLineEdit* emailTextField_;
    PathPopUpButton* sourceDirsPathControl_;
    QLabel* sourceDirsWarningIcon_;
    QLabel* sourceDirsWarning_;
    QPushButton* cancelButton_;
    QPushButton* finishButton_;
    BusyIndicator* busyProgressIndicator_;
    QPointer<QMessageBox> alert_;
    bool completing_ = false;
    bool completed_ = false;
    bool quitting_ = false;
};

} // namespace krel
