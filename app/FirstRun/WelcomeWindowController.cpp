/*
 * Runs the first-start form: it proposes a source folder, fills name and e-mail from git's global
 * configuration, and on Finish writes the identity, saves the folder and rescans. Config reads and
 * writes go through runOffInterface, and their follow-up lambdas touch the widgets and the
 * repository list. Three flags steer the window: completing_ blocks a second Finish while setup
 * runs, completed_ lets the window close without ending the application, and quitting_ records
 * that leaving is already under way. updateSourceDirectoryState decides whether Finish is enabled,
 * so code that re-enables the controls has to end with it.
 */
#include "FirstRun/WelcomeWindowController.h"

#include "Git/Commands/Config/Config.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Git/RepositoryList/RepositoryScan.h"
#include "Jobs/OffInterface.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Menus/OpenUrlButton.h"
#include "Widgets/Menus/PathPopUpButton.h"
#include "platform/Consts.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace krel {

namespace {

// A failed read and an empty value both come back as an empty string, which readGlobalIdentity
// takes as nothing to fill in.
QString globalConfigValue(const QString& key)
{
    const auto value = git::config::global(key);
    return value.ok() ? value.value() : QString();
}

// Both sides are cleaned, so "/home/ann/" and "/home/ann/src/.." both count as "/home/ann". An
// empty path is not the home folder; callers test for it separately.
bool isHomeDirectory(const QString& path)
{
    return QDir::cleanPath(path) == QDir::cleanPath(QDir::homePath());
}

// The home folder is never a source folder: a folder where repositories are usually kept is
// offered instead, or none, and the user chooses one.
QString proposedSourceFolder()
{
    const QDir home = QDir::home();
    // The order is the priority: with both "dev" and "Projects" present, "Projects" is proposed. A
    // plain file of one of these names is passed over.
    for (const char* name : {"src", "source", "Source", "projects", "Projects", "code", "Code", "dev", "Developer", "git",
                             "repos", "workspace"}) {
        if (QFileInfo(home.filePath(QLatin1String(name))).isDir())
            return home.filePath(QLatin1String(name));
    }
    // An empty proposal leaves Finish disabled until the user picks a folder.
    return {};
}

} // namespace

WelcomeWindowController::WelcomeWindowController(UserDefaults& userDefaults, RepositoryList& repositoryList,
                                                 QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      userDefaults_(userDefaults),
      repositoryList_(repositoryList),
      userNameTextField_(new QLineEdit(this)),
      emailTextField_(new QLineEdit(this)),
      sourceDirsPathControl_(new PathPopUpButton(this)),
      sourceDirsWarningIcon_(new QLabel(this)),
      sourceDirsWarning_(new QLabel(tr("Home directory cannot be used as a source directory"), this)),
      cancelButton_(new QPushButton(tr("Cancel"), this)),
      finishButton_(new QPushButton(tr("Finish"), this)),
      busyProgressIndicator_(new BusyIndicator(this))
{
    setObjectName(QStringLiteral("welcomeWindow"));
    setWindowTitle(tr("Welcome to Krel"));

    auto* title = new QLabel(tr("Welcome to Krel"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);

    userNameTextField_->setPlaceholderText(tr("Full Name"));
    emailTextField_->setPlaceholderText(tr("E-mail"));
    sourceDirsWarningIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    sourceDirsWarningIcon_->setToolTip(sourceDirsWarning_->text());
    sourceDirsPathControl_->setAccessibleName(tr("Source folder"));
    sourceDirsPathControl_->setSelectedPath(proposedSourceFolder());
    connect(sourceDirsPathControl_, &PathPopUpButton::pathChosen, this,
            &WelcomeWindowController::updateSourceDirectoryState);

    auto* social = new OpenUrlButton(tr("Follow Krel"), this);
    social->setFlat(true);
    social->setCursor(Qt::PointingHandCursor);
    social->url = Consts::twitterUrl().toString();

    finishButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, &WelcomeWindowController::quit);
    connect(finishButton_, &QPushButton::clicked, this, &WelcomeWindowController::finishButtonClicked);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(sourceDirsPathControl_, 1);
    folderRow->addWidget(sourceDirsWarningIcon_);
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), userNameTextField_);
    form->addRow(tr("E-mail:"), emailTextField_);
    form->addRow(tr("Source folder:"), folderRow);
    form->addRow(QString(), sourceDirsWarning_);
    auto* explanation = new QLabel(tr("Krel looks for your repositories in the source folder."), this);
    explanation->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(social);
    buttons->addStretch(1);
    buttons->addWidget(busyProgressIndicator_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(finishButton_);
    auto* layout = new QVBoxLayout(this);
    // The window grows to show the warning when it appears, rather than clip it.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addWidget(explanation);
    layout->addLayout(buttons);

    busyProgressIndicator_->hide();
    // The git instance is settled before the identity read is started. The last call then brings
    // Finish and the warning in line with the proposed folder, since both labels would otherwise
    // appear with the window.
    useValidGit();
    readGlobalIdentity();
    updateSourceDirectoryState();
}

QMessageBox* WelcomeWindowController::alert() const
{
    return alert_;
}

void WelcomeWindowController::useValidGit()
{
    // A git the user chose stays; only without a usable one does the internal git take over.
    const int stored = userDefaults_.value(PreferenceKey::gitInstanceType);
    const GitInstanceType instance = userDefaults_.gitInstance();
    // A stored 2 or 3 that gitInstance() answers with Kind::Local was not honoured. The local
    // instance is then written back, even if its executable runs, so that the stored value and the
    // one in use agree.
    const bool replacedByFallback = (stored == 2 || stored == 3) && instance.kind == GitInstanceType::Kind::Local;
    const QFileInfo executable(UserDefaults::executablePath(instance));
    if (stored < 0 || stored > 3 || replacedByFallback || !executable.isFile() || !executable.isExecutable())
        userDefaults_.setGitInstance(GitInstanceType::local());
}

// Fills the two fields after the window is built, so the constructor does not wait for the
// configuration. The fields are checked when the answer arrives, each on its own: a typed name
// does not keep the e-mail from being filled.
void WelcomeWindowController::readGlobalIdentity()
{
    runOffInterface(
        this,
        [] { return std::pair(globalConfigValue(QStringLiteral("user.name")), globalConfigValue(QStringLiteral("user.email"))); },
        [this](const std::pair<QString, QString>& identity) {
            // What the user typed meanwhile wins.
            if (!identity.first.isEmpty() && !userNameTextField_->isModified())
                userNameTextField_->setText(identity.first);
            if (!identity.second.isEmpty() && !emailTextField_->isModified())
                emailTextField_->setText(identity.second);
            // Emitted even if both values were empty or the fields were left alone, so a listener
            // can rely on it as the end of the read.
            emit identityRead();
        });
}

// For the home folder Finish is off and the warning shows; for an empty path Finish is off without
// a warning; for "/home/ann/src" Finish is on unless setup is running.
void WelcomeWindowController::updateSourceDirectoryState()
{
    const QString path = sourceDirsPathControl_->selectedPath();
    const bool home = isHomeDirectory(path);
    // Refused while it is chosen, not once Finish is pressed.
    finishButton_->setEnabled(!path.isEmpty() && !home && !completing_);
    sourceDirsWarningIcon_->setVisible(home);
    sourceDirsWarning_->setVisible(home);
}

void WelcomeWindowController::finishButtonClicked()
{
    const QString folder = sourceDirsPathControl_->selectedPath();
    // The same conditions that disable the button are tested again because this method is public
    // and can be called without a click.
    if (folder.isEmpty() || isHomeDirectory(folder) || completing_)
        return;
    // Trimming makes a field of blanks count as empty, so it leads to the question below and is
    // not written to the configuration.
    const QString userName = userNameTextField_->text().trimmed();
    const QString email = emailTextField_->text().trimmed();
    if (!userName.isEmpty() && !email.isEmpty()) {
        completeSetup(userName, email, folder);
        return;
    }
    showAlert(tr("Are you sure you want to proceed with incomplete user identity?"),
              tr("You can change this later in Krel preferences"));
    // This handler is connected after the one in showAlert, and Qt calls them in that order: the
    // controls are enabled first, then Yes starts completeSetup, which disables them again. The
    // name, e-mail and folder are the ones read at the click.
    connect(alert_, &QMessageBox::finished, this, [this, userName, email, folder](int answer) {
        if (answer == QMessageBox::Yes)
            completeSetup(userName, email, folder);
    });
}

void WelcomeWindowController::showAlert(const QString& message, const QString& informative)
{
    auto* alert = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Yes | QMessageBox::Cancel, this);
    alert->setInformativeText(informative);
    // It answers this window alone: modal, it would block a repository window beside it too.
    alert->setWindowModality(Qt::NonModal);
    // The box deletes itself once closed, and alert_, a QPointer, then turns null by itself.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The box does not block the window, so the controls are disabled by hand; otherwise the
    // fields could change or Finish be pressed again while the question is up.
    setInputEnabled(false);
    connect(alert, &QMessageBox::finished, this, [this] {
        if (!completing_)
            setInputEnabled(true);
    });
    alert_ = alert;
    // Not open(): that makes a dialog modal to its window again.
    alert->show();
}

// Works in three stages: write the identity, store the folder, rescan. Each stage starts the next,
// and the window stays locked until the rescan calls back. Either name or e-mail may be empty and
// is then not written, so an existing value is not overwritten with nothing.
void WelcomeWindowController::completeSetup(const QString& userName, const QString& email,
                                            const QString& sourceDirectory)
{
    // Set before the controls are disabled and kept until the rescan reports back, so that neither
    // updateSourceDirectoryState nor a direct finishButtonClicked can start a second setup.
    completing_ = true;
    setInputEnabled(false);
    busyProgressIndicator_->show();
    busyProgressIndicator_->startAnimation();
    runOffInterface(
        this,
        [userName, email] {
            // A failed write is not reported: the identity can be set later in the preferences.
            if (!userName.isEmpty())
                git::config::setGlobal(QStringLiteral("user.name"), userName);
            if (!email.isEmpty())
                git::config::setGlobal(QStringLiteral("user.email"), email);
            // There is no outcome to pass on; the value is there for the follow-up lambda, which
            // takes a bool and ignores it.
            return true;
        },
        [this, sourceDirectory](bool) {
            // The folder has to be in the list before it is saved and rescanned, as both steps
            // work on that list.
            repositoryList_.setSourceDirs({sourceDirectory});
            repositoryList_.save();
            RepositoryScan::rescan(repositoryList_, true, this, [this] {
                busyProgressIndicator_->stopAnimation();
                busyProgressIndicator_->hide();
                // Cleared before setInputEnabled(true), which would otherwise leave Finish
                // disabled. completed_ is set before the signal, so a listener may close the
                // window without closeEvent asking the application to quit.
                completing_ = false;
                completed_ = true;
                setInputEnabled(true);
                emit welcomeCompleted();
            });
        });
}

void WelcomeWindowController::setInputEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{cancelButton_, finishButton_, emailTextField_,
                                                           userNameTextField_, sourceDirsPathControl_})
        control->setEnabled(enabled);
    // The loop has just enabled Finish whatever the folder is; this turns it off again for an
    // empty path or the home folder.
    if (enabled)
        updateSourceDirectoryState();
}

void WelcomeWindowController::keyPressEvent(QKeyEvent* event)
{
    // Only a dialog class gives Return to its default button: here Return presses the focused
    // button, else Finish, as the window shows.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With a text field focused the cast gives null and Finish is used; with Cancel focused,
        // Return cancels. A disabled or hidden button is not clicked, and the key goes on to
        // QWidget.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* button = focused ? focused : finishButton_;
        if (button->isEnabled() && button->isVisible()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// Counts a visible QMainWindow as a repository window. This window is a plain QWidget and so does
// not count itself.
bool WelcomeWindowController::isRepositoryWindowOpen()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return qobject_cast<const QMainWindow*>(window) && window->isVisible(); });
}

void WelcomeWindowController::quit()
{
    // Set before close(), so closeEvent sees that leaving is already decided and queues no quit of
    // its own.
    quitting_ = true;
    // Cancel ends the first run, not the repositories the user already opened.
    if (isRepositoryWindowOpen())
        close();
    else
        QCoreApplication::quit();
}

void WelcomeWindowController::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing the window before it is done means the same as Cancel.
    if (!completed_ && !quitting_) {
        // The flag keeps a repeated close event from queuing a second quit. The quit is queued so
        // that this event is finished before the application starts to end.
        quitting_ = true;
        if (!isRepositoryWindowOpen())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

} // namespace krel
