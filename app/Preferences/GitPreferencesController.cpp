/*
 * A settings page on which the user picks the git program, the PATH mode and the global user.name
 * and user.email. Each showing runs load(), which probes the git versions and reads the identity
 * on a worker, carries the answers back in a Snapshot and has apply() fill the widgets on the
 * interface thread. Edits go the other way: pop-up choices are stored directly, while typed text
 * passes through delayed actions into writeIdentity(), which runs git on a worker. generation_
 * ties an answer to the load() that asked for it, and the worker and timer callbacks hold a
 * QPointer in case the page has gone.
 */
#include "Preferences/GitPreferencesController.h"

#include "Jobs/OffInterface.h"
#include "Git/Commands/Config/Config.h"
#include "Git/Commands/GitVersion.h"
#include "Runs/Environment/EnvPathMode.h"
#include "Runs/Environment/GitInstance.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "Widgets/TextFields/NumberField.h"
#include "platform/Consts.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

namespace krel {

namespace {

// Waits for the given git to answer, so it belongs on a worker. An empty result means that it gave
// no version, and load() then leaves it out of the list.
std::optional<QString> versionOf(const GitInstanceType& instance)
{
    const auto version = git::version::read(GitInstance::of(instance));
    if (!version.ok())
        return std::nullopt;
    return version.value();
}

// Packs kind and path into one list so that findData() can match an entry by value. Two custom
// gits differ by path: Custom with /opt/a/bin/git does not match Custom with /opt/b/bin/git.
QVariant itemData(const GitInstanceType& instance)
{
    return QVariantList{int(instance.kind), instance.customPath};
}

// Undoes itemData(). The separator and the "Custom Git Instance…" line hold no such list, so
// toList() yields zero elements and the size check returns nothing, which is how gitPathChanged()
// tells them from real choices.
std::optional<GitInstanceType> instanceOf(const QVariant& data)
{
    const QVariantList list = data.toList();
    if (list.size() != 2)
        return std::nullopt;
    return GitInstanceType{GitInstanceType::Kind(list[0].toInt()), list[1].toString()};
}

} // namespace

// What one appearance reads off the interface thread.
struct GitPreferencesController::Snapshot {
    struct Item {
        QString title;
        GitInstanceType instance;
    };
    // In display order: the application's own git, the system one, brew, then a stored custom one.
    // Those that gave no version are absent.
    QList<Item> items;
    GitInstanceType current;
    // Empty when the key could not be read; apply() then leaves the field as it is. The same holds
    // for the e-mail.
    std::optional<QString> name;
    std::optional<QString> email;
};

GitPreferencesController::GitPreferencesController(QWidget* parent) : QWidget(parent)
{
    gitPath_ = new QComboBox(this);
    gitPath_->setObjectName(QStringLiteral("gitPathPopUpButton"));
    envPath_ = new QComboBox(this);
    envPath_->setObjectName(QStringLiteral("envPathPopUpButton"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("gitFullNameTextField"));
    email_ = new QLineEdit(this);
    email_->setObjectName(QStringLiteral("gitEmailTextField"));
    avatar_ = new GitAvatarImageView(this);
    avatarLink_ = new HyperlinkTextField(tr("Change your avatar on GitHub"), this);
    avatarLink_->setUrl(Consts::gitHubProfileSettingsUrl().toString());

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Git instance:"), gitPath_);
    form->addRow(tr("Environment PATH:"), envPath_);
    form->addRow(tr("Full name:"), name_);
    form->addRow(tr("E-mail:"), email_);
    auto* avatarRow = new QHBoxLayout;
    avatarRow->addWidget(avatar_);
    avatarRow->addWidget(avatarLink_, 1);
    form->addRow(QString(), avatarRow);
    layout->addLayout(form);
    layout->addStretch(1);
    setMinimumWidth(520);

    // activated fires for the user's choices only, so filling the pop-ups in code stores nothing.
    connect(gitPath_, &QComboBox::activated, this, &GitPreferencesController::gitPathChanged);
    connect(envPath_, &QComboBox::activated, this, &GitPreferencesController::envPathChanged);
    // textEdited, unlike textChanged, stays silent on setText(), so the values apply() fills in
    // are not written back to the configuration.
    connect(name_, &QLineEdit::textEdited, this, [this] { identityEdited(name_); });
    connect(email_, &QLineEdit::textEdited, this, [this] { identityEdited(email_); });
}

void GitPreferencesController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    load();
    name_->setFocus();
}

void GitPreferencesController::hideEvent(QHideEvent* event)
{
    // A window closed right after typing still keeps what was typed.
    if (setUsernameAction_ && setUsernameAction_->isPending()) {
        // Cancelled before the direct write, so that the action does not write the same value a
        // second time.
        setUsernameAction_->cancel();
        writeIdentity(QStringLiteral("user.name"), name_);
    }
    if (setUserEmailAction_ && setUserEmailAction_->isPending()) {
        setUserEmailAction_->cancel();
        writeIdentity(QStringLiteral("user.email"), email_);
    }
    QWidget::hideEvent(event);
}

// Trimmed as writeIdentity() trims, so stray blanks do not change which avatar is looked up.
UserIdentity GitPreferencesController::typedIdentity() const
{
    return {name_->text().trimmed(), email_->text().trimmed()};
}

void GitPreferencesController::load()
{
    loaded_ = false;
    // Two quick showings may get generations 4 and 5. If the answer to 4 arrives last, it is
    // dropped, because 4 no longer equals generation_.
    const int generation = ++generation_;
    rebuildEnvPathPopUp();
    // Each appearance starts its delayed actions anew; one that fires after the pane went does nothing.
    QPointer<GitPreferencesController> self(this);
    updateAvatarAction_ = std::make_unique<DelayedAction<UserIdentity>>(0.3, [self](const UserIdentity& identity) {
        if (self)
            self->avatar_->reloadAvatar(identity);
    });
    // The scheduled text is ignored: the write takes what the field holds when the half second is
    // over.
    setUsernameAction_ = std::make_unique<DelayedAction<QString>>(0.5, [self](const QString&) {
        if (self)
            self->writeIdentity(QStringLiteral("user.name"), self->name_);
    });
    setUserEmailAction_ = std::make_unique<DelayedAction<QString>>(0.5, [self](const QString&) {
        if (self)
            self->writeIdentity(QStringLiteral("user.email"), self->email_);
    });
    // Uses what the fields hold now; apply() repeats this once the stored identity is in.
    avatar_->reloadAvatar(typedIdentity());

    // The first lambda runs on the worker and captures nothing, so it cannot touch a widget. It
    // returns plain values, which the second lambda hands to apply() on the interface thread.
    runOffInterface(
        this,
        [] {
            Snapshot snapshot;
            // The application's own git is offered only when one is installed beside it.
            if (GitInstance::internalGitPath() != UserDefaults::executablePath(GitInstanceType::system())) {
                if (const auto version = versionOf(GitInstanceType::local()))
                    snapshot.items.append({*version + QStringLiteral(" Krel instance"), GitInstanceType::local()});
            }
            for (const GitInstanceType& instance : {GitInstanceType::system(), GitInstanceType::brew()}) {
                if (const auto version = versionOf(instance))
                    snapshot.items.append({*version + u' ' + UserDefaults::executablePath(instance), instance});
            }
            // A custom git is listed only while it is the current choice; after a switch to
            // another instance, the next load() no longer shows it.
            snapshot.current = UserDefaults::standard().gitInstance();
            if (snapshot.current.kind == GitInstanceType::Kind::Custom) {
                if (const auto version = versionOf(snapshot.current))
                    snapshot.items.append({*version + u' ' + snapshot.current.customPath, snapshot.current});
            }
            if (const auto name = git::config::global(QStringLiteral("user.name")); name.ok())
                snapshot.name = name.value();
            if (const auto email = git::config::global(QStringLiteral("user.email")); email.ok())
                snapshot.email = email.value();
            return snapshot;
        },
        [self, generation](const Snapshot& snapshot) {
            if (self && generation == self->generation_)
                self->apply(snapshot);
        });
}

void GitPreferencesController::apply(const Snapshot& snapshot)
{
    filling_ = true;
    gitPath_->clear();
    for (const auto& item : snapshot.items)
        gitPath_->addItem(item.title, itemData(item.instance));
    // A current git that gave no version has no entry; findData() then returns -1 and none of the
    // gits listed above is selected.
    gitPath_->setCurrentIndex(gitPath_->findData(itemData(snapshot.current)));
    gitPath_->insertSeparator(gitPath_->count());
    gitPath_->addItem(addCustomGitInstanceMenuItemTitle);
    // A field the user already typed in keeps what was typed.
    if (snapshot.name && !name_->isModified())
        name_->setText(*snapshot.name);
    // Typing sets isModified() and setText() clears it, so text typed while the worker was still
    // reading survives the worker's answer.
    if (snapshot.email && !email_->isModified())
        email_->setText(*snapshot.email);
    filling_ = false;
    avatar_->reloadAvatar(typedIdentity());
    // Set before the signal, so that a slot connected to loaded() already finds isLoaded() true.
    loaded_ = true;
    emit loaded();
}

void GitPreferencesController::rebuildEnvPathPopUp()
{
    envPath_->clear();
    // Used in the label only. The entry's data is the mode number, so an unset SHELL does not
    // change what gets stored.
    const QString shell = qEnvironmentVariableIsSet("SHELL") ? qEnvironmentVariable("SHELL") : QStringLiteral("[error]");
    envPath_->addItem(tr("Parent process + brew (default)"), int(EnvPathMode::brewAndParent));
    envPath_->addItem(tr("Parent process"), int(EnvPathMode::parent));
    envPath_->addItem(tr("System shell '%1'").arg(shell), int(EnvPathMode::shell));
    int mode = UserDefaults::standard().value(PreferenceKey::envPathMode);
    // A number outside 0 to 2 would match no entry and leave the pop-up blank. A stored 7, for
    // example, is shown as the default entry, and the stored value itself is not touched.
    if (mode < 0 || mode > 2)
        mode = int(EnvPathMode::brewAndParent);
    envPath_->setCurrentIndex(envPath_->findData(mode));
}

void GitPreferencesController::gitPathChanged(int index)
{
    if (filling_)
        return;
    if (const auto instance = instanceOf(gitPath_->itemData(index))) {
        UserDefaults::standard().setGitInstance(*instance);
        return;
    }
    if (gitPath_->itemText(index) == addCustomGitInstanceMenuItemTitle) {
        // The pop-up shows the stored choice until a new one is made.
        gitPath_->setCurrentIndex(gitPath_->findData(itemData(UserDefaults::standard().gitInstance())));
        openCustomGitPanel(QStringLiteral("/"));
    }
}

void GitPreferencesController::envPathChanged(int index)
{
    const QVariant mode = envPath_->itemData(index);
    if (!mode.isValid())
        return;
    // The default is kept as an absent key: choosing it removes the stored number instead of
    // writing one.
    if (mode.toInt() == int(EnvPathMode::brewAndParent))
        UserDefaults::standard().remove(PreferenceKey::envPathMode);
    else
        UserDefaults::standard().set(PreferenceKey::envPathMode, mode.toInt());
}

// open() returns at once and the chosen file arrives through fileSelected. A cancelled panel sends
// nothing, so the stored git stays.
void GitPreferencesController::openCustomGitPanel(const QString& folder)
{
    auto* panel = new QFileDialog(window(), tr("Custom Git Instance"), folder);
    panel->setObjectName(QStringLiteral("customGitPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The path is kept as picked: a symbolic link is passed on as the link and not as its present
    // target.
    panel->setOption(QFileDialog::DontResolveSymlinks);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::fileSelected, this, &GitPreferencesController::chooseCustomGitInstance);
    panel->open();
}

// isValid() comes first, so a file that fails it is not asked for a version.
bool GitPreferencesController::isValidCustomGit(const QString& path)
{
    const GitInstance instance = GitInstance::custom(path);
    return instance.isValid() && git::version::read(instance).ok();
}

// The verdict arrives later, on the interface thread. A valid path is stored before load() runs,
// because load() reads the current instance back from the preferences to list and select it.
// Otherwise the end of the alert reopens the panel, so panel and check alternate until a git is
// accepted or the panel is cancelled.
void GitPreferencesController::chooseCustomGitInstance(const QString& path)
{
    QPointer<GitPreferencesController> self(this);
    runOffInterface(
        this, [path] { return isValidCustomGit(path); },
        [self, path](bool valid) {
            if (!self)
                return;
            if (valid) {
                UserDefaults::standard().setGitInstance(GitInstanceType::custom(path));
                self->load();
                return;
            }
            auto* alert = new QMessageBox(QMessageBox::Warning, tr("Invalid Git binary"),
                                          tr("%1 is not a valid Git binary.").arg(path), QMessageBox::Ok, self->window());
            alert->setObjectName(QStringLiteral("invalidGitAlert"));
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->setWindowModality(Qt::WindowModal);
            // The user picks again, or cancels the panel.
            connect(alert, &QMessageBox::finished, self, [self, path] {
                // The panel reopens in the folder of the refused file: /opt/tools for
                // /opt/tools/git.
                if (self)
                    self->openCustomGitPanel(QFileInfo(path).path());
            });
            alert->open();
        });
}

void GitPreferencesController::identityEdited(QLineEdit* field)
{
    // load() makes all three actions together, so testing one covers the others. Before the first
    // showing there are none.
    if (!updateAvatarAction_)
        return;
    updateAvatarAction_->schedule(typedIdentity());
    if (field == name_)
        setUsernameAction_->schedule(name_->text());
    else
        setUserEmailAction_->schedule(email_->text());
}

// Runs half a second after the last key, or from hideEvent(). It reads the field itself instead of
// taking a value, so both ways write the newest text. Text made of blanks alone trims to empty and
// so leads to unsetGlobal().
void GitPreferencesController::writeIdentity(const QString& key, QLineEdit* field)
{
    const QString value = field->text().trimmed();
    // A malformed e-mail is said at the field and not written; the stored one stays.
    const bool refused = field == email_ && !value.isEmpty() && !isEmailGitKeeps(value);
    // Also called for accepted values, without a message, so that a mark from an earlier refusal
    // does not stay. An empty e-mail counts as accepted, since emptying the field is the way to
    // remove the key.
    markFieldInvalid(field, refused ? std::optional(tr("This is not an e-mail address; it is not saved.")) : std::nullopt);
    if (refused)
        return;
    QPointer<GitPreferencesController> self(this);
    // An emptied field removes the key rather than storing an empty identity.
    runOffInterface(
        this,
        [key, value] {
            return value.isEmpty() ? git::config::unsetGlobal(key).ok()
                                   : git::config::setGlobal(key, value).ok();
        },
        [self, key](bool) {
            if (self)
                emit self->identityWritten(key);
        });
}

} // namespace krel
