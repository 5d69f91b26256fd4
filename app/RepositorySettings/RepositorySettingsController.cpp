/*
 * Runs the repository settings sheet, whose values are written in two ways. Options held in the
 * repository's settings and the two "use global" boxes are written as soon as they change, while
 * typed identity, commit template and tracker rules wait for submit(). refreshAll() fills the
 * form, reading git configuration and GPG keys off the interface thread; a generation number drops
 * the results of older refreshes. filling_ separates the sheet's own changes to widgets from the
 * user's. Configuration writes are prepared as ConfigWrite functions that copy the widgets' values
 * first, run off the interface thread and return an error text or nothing.
 */
#include "RepositorySettings/RepositorySettingsController.h"

#include "Appearance/Theme.h"
#include "CustomCommands/CustomCommandsPreferencesController.h"
#include "Git/Repository/RepositorySettings.h"
#include "Jobs/OffInterface.h"
#include "Git/Commands/Config/Config.h"
#include "Git/Commands/Keys/Keys.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Widgets/TextFields/NumberField.h"
#include "RepositorySettings/BugtrackerRulesViewController.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "Sheets/Confirmation.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "platform/Consts.h"
#include "platform/Log.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <future>
#include <memory>

namespace krel {

// What a refresh reads off the interface thread.
struct RepositorySettingsController::Snapshot {
    UserIdentity identity;
    // True when the repository's own configuration sets the name, the e-mail or both.
    bool localIdentity = false;
    // Each pair holds the template file's path and its text. The global pair is read only when
    // there is no local one, so at most one of the two is set.
    std::optional<std::pair<QString, QString>> localTemplate;
    std::optional<std::pair<QString, QString>> globalTemplate;
};

RepositorySettingsController::RepositorySettingsController(GitModulePtr gitModule, RepositoryDataPtr repositoryData,
                                                           QWidget* parent)
    : KrelSheetController(parent), gitModule_(std::move(gitModule)), repositoryData_(std::move(repositoryData))
{
    setObjectName(QStringLiteral("RepositorySettingsSheet"));
    setWindowTitle(tr("Repository Settings"));
    createStatusRow();
    submitButton->setText(tr("OK"));
    auto* layout = new QVBoxLayout(contentView());
    tabs_ = new QTabWidget(contentView());
    tabs_->setAccessibleName(tr("Settings"));
    layout->addWidget(tabs_);
    const auto addTab = [this](QWidget* page, const QString& identifier, const QString& title) {
        // The object name doubles as the key by which resizeForTab() picks the window size.
        page->setObjectName(identifier);
        tabs_->addTab(page, title);
    };
    addTab(buildGeneralTab(), QStringLiteral("general"), tr("General"));
    addTab(buildCommitTab(), QStringLiteral("commit"), tr("Commit"));
    bugtrackerRules_ = new BugtrackerRulesViewController(gitModule_, tabs_);
    addTab(bugtrackerRules_, QStringLiteral("bugtracker"), tr("Issue Tracker"));
    customCommands_ = new CustomCommandsPreferencesController(tabs_);
    customCommands_->localMode = true;
    customCommands_->gitModule = gitModule_;
    customCommands_->repositoryData = repositoryData_;
    addTab(customCommands_, QStringLiteral("customCommands"), tr("Custom Commands"));
    // Connected after the tabs are in, because adding the first tab already emits currentChanged;
    // the initial size is set directly instead.
    connect(tabs_, &QTabWidget::currentChanged, this, &RepositorySettingsController::resizeForTab);
    resize(generalWindowSize);

    QPointer<RepositorySettingsController> self(this);
    // The action must exist before refreshAll(), since apply() cancels it. It ignores its argument
    // and takes the fields as they are when it runs, and the guarded pointer covers a sheet that
    // is gone by then.
    updateAvatarAction_ = std::make_unique<DelayedAction<UserIdentity>>(0.3, [self](const UserIdentity&) {
        if (self)
            self->avatar_->reloadAvatar({self->name_->text().trimmed(), self->email_->text().trimmed()});
    });
    refreshAll();
}

RepositorySettingsController::~RepositorySettingsController() = default;

QWidget* RepositorySettingsController::buildGeneralTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    useGlobalIdentity_ = new QCheckBox(tr("Use global user identity"), page);
    useGlobalIdentity_->setObjectName(QStringLiteral("useGlobalIdentityCheckBox"));
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("usernameTextField"));
    email_ = new QLineEdit(page);
    email_->setObjectName(QStringLiteral("emailTextField"));
    avatar_ = new GitAvatarImageView(page);
    auto* avatarLink = new HyperlinkTextField(tr("Change your avatar on GitHub"), page);
    avatarLink->setUrl(Consts::gitHubProfileSettingsUrl().toString());
    mainBranch_ = new QComboBox(page);
    mainBranch_->setObjectName(QStringLiteral("mainBranchPopUpButton"));
    noFastForward_ = new QCheckBox(tr("Merge with --no-ff"), page);
    noFastForward_->setObjectName(QStringLiteral("noFastForwardCheckBox"));
    tabWidth_ = new QLineEdit(page);
    tabWidth_->setObjectName(QStringLiteral("tabWidthTextField"));
    form->addRow(QString(), useGlobalIdentity_);
    form->addRow(tr("Name:"), name_);
    form->addRow(tr("E-mail:"), email_);
    auto* avatarRow = new QHBoxLayout;
    avatarRow->addWidget(avatar_);
    avatarRow->addWidget(avatarLink, 1);
    form->addRow(QString(), avatarRow);
    form->addRow(tr("Lean branching main branch:"), mainBranch_);
    form->addRow(QString(), noFastForward_);
    form->addRow(tr("Tab width:"), tabWidth_);

    onUserToggle(useGlobalIdentity_, [this](bool) { useGlobalIdentityChanged(); });
    // textEdited comes from typing only, so apply() can set these fields without marking the
    // identity as changed. The avatar is left to the delayed action and not loaded directly at
    // each keystroke.
    for (QLineEdit* field : {name_, email_}) {
        connect(field, &QLineEdit::textEdited, this, [this] {
            saveLocalIdentityRequired_ = true;
            updateAvatarAction_->schedule({name_->text().trimmed(), email_->text().trimmed()});
        });
    }
    connect(mainBranch_, &QComboBox::activated, this, [this](int index) {
        // The default item carries no data, so choosing it yields an invalid QVariant and clears
        // the stored branch; the other items carry the branch name. activated is emitted for the
        // user's choices only, not for setCurrentIndex().
        const QVariant branch = mainBranch_->itemData(index);
        storeSettings([branch](RepositorySettings::Values& values) {
            values.leanBranchingMainBranch = branch.isValid() ? std::optional(branch.toString()) : std::nullopt;
        });
    });
    onUserToggle(noFastForward_, [this](bool on) {
        storeSettings([on](RepositorySettings::Values& values) { values.leanBranchingNoFastForward = on; });
    });
    connect(tabWidth_, &QLineEdit::textEdited, this, &RepositorySettingsController::tabWidthEdited);
    return page;
}

QWidget* RepositorySettingsController::buildCommitTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    useGlobalTemplate_ = new QCheckBox(tr("Use global commit message template"), page);
    useGlobalTemplate_->setObjectName(QStringLiteral("useGlobalCommitTemplateCheckBox"));
    templatePath_ = new QLabel(page);
    templatePath_->setObjectName(QStringLiteral("commitTemplatePathLabel"));
    template_ = new QPlainTextEdit(page);
    template_->setObjectName(QStringLiteral("commitTemplateTextView"));
    signOff_ = new QCheckBox(tr("Sign off commits by default"), page);
    signOff_->setObjectName(QStringLiteral("signOffCheckBox"));
    gpgBox_ = new QGroupBox(tr("GPG signing key"), page);
    gpgBox_->setObjectName(QStringLiteral("gpgSettingsBox"));
    auto* gpgLayout = new QVBoxLayout(gpgBox_);
    gpgKeys_ = new QComboBox(gpgBox_);
    gpgKeys_->setObjectName(QStringLiteral("gpgKeysPopUpButton"));
    gpgError_ = new QLabel(gpgBox_);
    gpgError_->setObjectName(QStringLiteral("gpgErrorLabel"));
    gpgError_->setWordWrap(true);
    gpgError_->hide();
    gpgLayout->addWidget(gpgKeys_);
    gpgLayout->addWidget(gpgError_);
    layout->addWidget(useGlobalTemplate_);
    layout->addWidget(templatePath_);
    layout->addWidget(template_, 1);
    layout->addWidget(signOff_);
    layout->addWidget(gpgBox_);

    onUserToggle(useGlobalTemplate_, [this](bool) { useGlobalCommitTemplateChanged(); });
    // Unlike a line edit's textEdited, textChanged is also emitted by setPlainText(), so filling_
    // has to tell a loaded template from a typed one.
    connect(template_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            saveCommitTemplateRequired_ = true;
    });
    onUserToggle(signOff_, [this](bool on) {
        storeSettings([on](RepositorySettings::Values& values) { values.signOff = on; });
    });
    connect(gpgKeys_, &QComboBox::activated, this, [this](int index) {
        // The first item, "No GPG Key", has no data and clears the stored key. The others carry
        // the key as listed, not the shortened text shown.
        const QVariant key = gpgKeys_->itemData(index);
        storeSettings([key](RepositorySettings::Values& values) {
            values.signingKey = key.isValid() ? std::optional(key.toString()) : std::nullopt;
        });
    });
    return page;
}

void RepositorySettingsController::onUserToggle(QCheckBox* box, std::function<void(bool)> changed)
{
    // toggled, not clicked: a screen reader toggles a box without a click. The sheet's own
    // filling of its boxes is no change to store.
    connect(box, &QCheckBox::toggled, this, [this, changed = std::move(changed)](bool on) {
        if (!filling_)
            changed(on);
    });
}

void RepositorySettingsController::refresh(bool)
{
    refreshAll();
}

void RepositorySettingsController::refreshAll()
{
    // Each refresh takes a new number, and a result that carries an older one is dropped. Of two
    // refreshes in a row, numbered 1 and 2, only results of 2 reach the form once the second has
    // begun.
    const int generation = ++generation_;
    // One load is the configuration snapshot, the other the key list. Dropped results do not count
    // down, so loaded() is sent when the newest refresh has both: 2, 1, 0.
    pendingLoads_ = 2;
    refreshMainBranches();
    const RepositorySettings::Values values = gitModule_->settings().values();
    // Setting a box emits toggled; without the flag the values just read would be stored and saved
    // again.
    filling_ = true;
    noFastForward_->setChecked(values.leanBranchingNoFastForward);
    tabWidth_->setText(QString::number(values.tabWidth));
    signOff_->setChecked(values.signOff);
    filling_ = false;

    QPointer<RepositorySettingsController> self(this);
    // The first function runs on another thread and therefore touches no widget: it holds the
    // module itself and returns a plain snapshot, which the second function puts into the form.
    runOffInterface(
        this,
        [module = gitModule_] {
            Snapshot snapshot;
            // Key by key, as git takes them: a repository that sets only its own e-mail shows that
            // e-mail beside the global name, and is not taken for one that uses the global identity.
            const auto identityValue = [&](const QString& key) {
                const auto local = git::config::value(*module, GitConfigFileOption::local(), key);
                snapshot.localIdentity = snapshot.localIdentity || local;
                return local ? *local : git::config::value(*module, GitConfigFileOption::global(), key).value_or(QString());
            };
            snapshot.identity.name = identityValue(QStringLiteral("user.name"));
            snapshot.identity.email = identityValue(QStringLiteral("user.email"));
            if (auto local = git::config::commitTemplate(*module, GitConfigFileOption::local()); local.ok())
                snapshot.localTemplate = local.value();
            else if (auto global = git::config::commitTemplate(*module, GitConfigFileOption::global()); global.ok())
                snapshot.globalTemplate = global.value();
            return snapshot;
        },
        [self, generation](const Snapshot& snapshot) {
            if (self && generation == self->generation_)
                self->apply(snapshot);
        });
    refreshGpgKeys();
}

void RepositorySettingsController::apply(const Snapshot& snapshot)
{
    // A refresh while the repository's own identity or template is being typed keeps what was
    // typed; it is written on Submit as before.
    const bool keepIdentity = saveLocalIdentityRequired_ && snapshot.localIdentity;
    // Typed text is kept only while the repository has its own entry. When the snapshot shows the
    // global one, the fields are locked and must show the global values.
    const bool keepTemplate = saveCommitTemplateRequired_ && snapshot.localTemplate;
    filling_ = true;
    useGlobalIdentity_->setChecked(!snapshot.localIdentity);
    if (!keepIdentity) {
        name_->setText(snapshot.identity.name);
        email_->setText(snapshot.identity.email);
    }
    name_->setEnabled(snapshot.localIdentity);
    email_->setEnabled(snapshot.localIdentity);
    updateAvatarAction_->cancel();
    avatar_->reloadAvatar({name_->text().trimmed(), email_->text().trimmed()});

    const auto& shown = snapshot.localTemplate ? snapshot.localTemplate : snapshot.globalTemplate;
    useGlobalTemplate_->setChecked(!snapshot.localTemplate);
    templatePath_->setText(shown ? shown->first : QString());
    if (!keepTemplate)
        template_->setPlainText(shown ? shown->second : QString());
    template_->setReadOnly(!snapshot.localTemplate);
    filling_ = false;
    // The flags are set back unless typed text was kept, so what was just loaded is not written on
    // submit.
    saveLocalIdentityRequired_ = keepIdentity;
    saveCommitTemplateRequired_ = keepTemplate;
    finishLoad();
}

void RepositorySettingsController::finishLoad()
{
    // Each path that ends a load must come here once, including the ones that fail or find no
    // GnuPG; otherwise the count does not reach zero and loaded() is not sent.
    if (--pendingLoads_ == 0)
        emit loaded();
}

void RepositorySettingsController::refreshMainBranches()
{
    mainBranch_->clear();
    const QIcon branchImage = Theme::image(QStringLiteral("BranchIcon"));
    QStringList names;
    if (repositoryData_ && repositoryData_->references) {
        for (const auto& branch : repositoryData_->references->localBranches())
            names.append(branch->name());
    }
    // Only the title of the default item depends on this. The first candidate found wins, so a
    // repository with main and master but no develop shows "default (main)"; with none of them the
    // title names all three.
    QString fallback = QStringLiteral("develop, main or master");
    for (const QString& candidate : {QStringLiteral("develop"), QStringLiteral("main"), QStringLiteral("master")}) {
        if (names.contains(candidate)) {
            fallback = candidate;
            break;
        }
    }
    const QString defaultTitle = QStringLiteral("default (%1)").arg(fallback);
    mainBranch_->addItem(branchImage, defaultTitle);
    // The separator takes index 1, so the branches begin at 2; the stored one is therefore looked
    // up by its data and not by its place in the list of names.
    mainBranch_->insertSeparator(1);
    for (const QString& name : names)
        mainBranch_->addItem(branchImage, name, name);
    const auto stored = gitModule_->settings().values().leanBranchingMainBranch;
    // A stored branch that is gone shows the default item; the setting stays until a choice is made.
    const int index = stored && names.contains(*stored) ? mainBranch_->findData(*stored) : 0;
    mainBranch_->setCurrentIndex(index);
}

void RepositorySettingsController::refreshGpgKeys()
{
    gpgKeys_->clear();
    gpgKeys_->addItem(tr("No GPG Key"));
    gpgKeys_->insertSeparator(1);
    gpgError_->hide();
    if (!Consts::gpgPath()) {
        gpgKeys_->setEnabled(false);
        gpgError_->setText(tr("Install GnuPG (the package gnupg) to sign commits."));
        gpgError_->show();
        finishLoad();
        return;
    }
    const int generation = generation_;
    QPointer<RepositorySettingsController> self(this);
    runOffInterface(
        this, [] { return git::keys::gpgKeys(); },
        [self, generation](const krel::GitResult<QList<GpgKey>>& keys) {
            if (self && generation == self->generation_)
                self->showGpgKeys(keys);
        });
}

void RepositorySettingsController::showGpgKeys(const krel::GitResult<QList<GpgKey>>& keys)
{
    // A failed listing is said in the box; the sheet stays open for everything else.
    if (!keys.ok()) {
        logError(keys.error().description());
        gpgError_->setText(tr("Cannot list the GPG keys: %1").arg(keys.error().description()));
        gpgError_->show();
        finishLoad();
        return;
    }
    const auto signingKey = gitModule_->settings().values().signingKey;
    const QIcon keyIcon = Theme::image(QStringLiteral("KeyIcon"));
    // Index 0 is "No GPG Key" and remains chosen when no listed key matches the stored one. The
    // stored setting is left alone, as setCurrentIndex() does not emit activated.
    int selected = 0;
    for (const GpgKey& key : keys.value()) {
        // The box shows the last eight characters, so a shorter key is logged and left out.
        if (key.key.size() < 8) {
            logError(QStringLiteral("Can't abbreviate ") + key.key);
            continue;
        }
        gpgKeys_->addItem(keyIcon, key.key.right(8) + u' ' + key.userIdentities, key.key);
        // The stored key may be shorter than the listed one: 1234ABCD matches a key that ends in
        // it. An empty stored value is ruled out first, because every string ends with the empty
        // one and the last key would be chosen.
        if (signingKey && !signingKey->isEmpty() && key.key.endsWith(*signingKey))
            selected = gpgKeys_->count() - 1;
    }
    gpgKeys_->setEnabled(true);
    gpgKeys_->setCurrentIndex(selected);
    finishLoad();
}

void RepositorySettingsController::storeSettings(const std::function<void(RepositorySettings::Values&)>& change)
{
    if (filling_)
        return;
    // The change is made in memory and then saved at once, so it does not wait for submit().
    gitModule_->settings().modify(change);
    RepositorySettings::save(*gitModule_);
}

void RepositorySettingsController::tabWidthEdited()
{
    const auto width = wholeNumber(tabWidth_->text());
    // Text that gives no number counts as invalid, like a number out of range; it only marks the
    // field, and the last valid width stays stored. Valid steps of typing are stored one by one:
    // where both are in range, typing 12 stores 1 and then 12.
    const bool valid = width && *width >= tabWidthMinimum && *width <= tabWidthMaximum;
    markFieldInvalid(tabWidth_, valid ? std::nullopt
                                      : std::optional(tr("The tab width is a number from %1 to %2.")
                                                          .arg(tabWidthMinimum)
                                                          .arg(tabWidthMaximum)));
    if (valid)
        storeSettings([width](RepositorySettings::Values& values) { values.tabWidth = *width; });
}

namespace {

// A cancelled command counts as no failure, so it ends without a message.
std::optional<QString> failure(const GitResult<std::monostate>& result)
{
    if (result.ok() || result.error().kind == ResultError::Kind::canceled)
        return std::nullopt;
    return result.error().description();
}

} // namespace

RepositorySettingsController::ConfigWrite RepositorySettingsController::identityWrite() const
{
    // The box and the fields are read now, on the interface thread; the returned function works on
    // the copies alone. For the global identity it passes two empty strings in place of the field
    // texts.
    const bool global = useGlobalIdentity_->isChecked();
    return [module = gitModule_, global, name = name_->text(), email = email_->text()] {
        return failure(global ? git::config::setLocalIdentity(*module, QString(), QString())
                              : git::config::setLocalIdentity(*module, name, email));
    };
}

RepositorySettingsController::ConfigWrite RepositorySettingsController::templateWrite()
{
    if (useGlobalTemplate_->isChecked()) {
        // Using the global template means removing the repository's own commit.template entry, so
        // that the global one applies again.
        return [module = gitModule_] {
            return failure(git::config::unset(*module, GitConfigFileOption::local(), QStringLiteral("commit.template")));
        };
    }
    QPointer<RepositorySettingsController> self(this);
    // A template elsewhere than in the repository is overwritten only when the user agrees.
    // Asked from the write's thread, which waits for the answer while the interface goes on.
    const auto confirm = [self](const QString& file) {
        // The promise is shared because the waiting thread, the button's handler and the destroyed
        // handler all need it and end at different times.
        auto answer = std::make_shared<std::promise<bool>>();
        std::future<bool> agreed = answer->get_future();
        // The alert has to be opened on the interface thread, so the call is queued there through
        // qApp. confirm itself must not run on that thread: get() would block the event loop that
        // has to show the alert and take the answer.
        QMetaObject::invokeMethod(qApp, [self, file, answer] {
            const auto give = [answer](bool value) {
                // Overwrite gives true, and the alert's destruction then tries false; the second
                // set_value() throws and the first answer stands. An alert closed in another way
                // gives only the false, and so does a sheet that is already gone.
                try {
                    answer->set_value(value);
                } catch (const std::future_error&) {
                    // Answered already: the alert goes after its button.
                }
            };
            QMessageBox* alert =
                self ? Confirmation::ask(self, QStringLiteral("overwriteCommitTemplateAlert"),
                                         tr("Overwrite the commit template '%1'?").arg(file),
                                         tr("Its text is replaced by the template written here."), tr("Overwrite"),
                                         [give] { give(true); })
                     : nullptr;
            if (!alert)
                give(false);
            else
                QObject::connect(alert, &QObject::destroyed, [give] { give(false); });
        });
        return agreed.get();
    };
    return [module = gitModule_, path = templatePath_->text().trimmed(), content = template_->toPlainText(), confirm] {
        return failure(git::config::setCommitTemplate(*module, path, content, confirm));
    };
}

void RepositorySettingsController::writeThenRefresh(ConfigWrite writes)
{
    // Disabled, the box just toggled loses the keys; they come back to it once the write is done.
    QPointer<QWidget> focused = focusWidget();
    setControlsEnabled(false, tabs_->currentWidget());
    QPointer<RepositorySettingsController> self(this);
    runOffInterface(
        this, [writes = std::move(writes)] { return writes(); },
        [self, focused](const std::optional<QString>& error) {
            if (!self)
                return;
            if (error)
                self->setStatus(SheetStatus::error, *error);
            setControlsEnabled(true, self->tabs_->currentWidget());
            // Focus can go back only after the controls are enabled again, and the guarded pointer
            // is empty if the widget is gone.
            if (focused && focused->isEnabled())
                focused->setFocus(Qt::OtherFocusReason);
            // The refresh runs after a failed write too, so the boxes return to what the
            // configuration really holds.
            self->refreshAll();
        });
}

void RepositorySettingsController::useGlobalIdentityChanged()
{
    // Turning it off copies the identity shown into the repository; an empty one is not copied.
    writeThenRefresh(identityWrite());
}

void RepositorySettingsController::useGlobalCommitTemplateChanged()
{
    // The label still holds the global template's path at this point. It is cleared before
    // templateWrite() copies it, so the global file is not passed on as the one to write for this
    // repository.
    if (!useGlobalTemplate_->isChecked())
        templatePath_->clear();
    template_->setReadOnly(useGlobalTemplate_->isChecked());
    writeThenRefresh(templateWrite());
}

void RepositorySettingsController::submit()
{
    if (isOperationInProgress())
        return;
    // A malformed e-mail keeps the sheet open with what was typed; nothing is written.
    const QString email = email_->text().trimmed();
    // Checked only when an identity is about to be written to the repository; an empty e-mail
    // passes.
    if (saveLocalIdentityRequired_ && !useGlobalIdentity_->isChecked() && !email.isEmpty() && !isEmailGitKeeps(email)) {
        tabs_->setCurrentIndex(0);
        setStatus(SheetStatus::error, tr("'%1' is not an e-mail address.").arg(email));
        email_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Both are built here because they read widgets; null means nothing was typed, and the loop
    // below skips it.
    ConfigWrite identity = saveLocalIdentityRequired_ ? identityWrite() : nullptr;
    ConfigWrite commitTemplate = saveCommitTemplateRequired_ ? templateWrite() : nullptr;
    setStatus(SheetStatus::inProgress);
    submitButton->setEnabled(false);
    QPointer<RepositorySettingsController> self(this);
    runOffInterface(
        this,
        [identity, commitTemplate] {
            QStringList errors;
            // A failure of the first write does not stop the second, so both messages can appear,
            // one per line.
            for (const ConfigWrite& write : {identity, commitTemplate}) {
                if (write)
                    if (const auto error = write())
                        errors.append(*error);
            }
            return errors;
        },
        [self](const QStringList& errors) {
            if (!self)
                return;
            self->setStatus(SheetStatus::hidden);
            self->submitButton->setEnabled(true);
            // What git refused is said, and the sheet stays open with what was typed.
            if (!errors.isEmpty()) {
                self->setStatus(SheetStatus::error, errors.join(u'\n'));
                return;
            }
            // The rules are saved last and only after both configuration writes went through. If
            // saving them fails, the two flags are still set, so the next OK writes identity and
            // template again before trying the rules.
            if (const auto error = self->bugtrackerRules_->saveRules()) {
                self->setStatus(SheetStatus::error, *error);
                return;
            }
            self->result = KrelSheetResult::success();
            self->endSheet();
        });
}

void RepositorySettingsController::resizeForTab(int index)
{
    // Going by the object name keeps the sizes right when tabs change places; the commit tab has
    // no branch of its own and takes the default size.
    const QString identifier = tabs_->widget(index)->objectName();
    if (identifier == u"general")
        resize(generalWindowSize);
    else if (identifier == u"bugtracker")
        resize(bugtrackersWindowSize);
    else if (identifier == u"customCommands")
        resize(customCommandsWindowSize);
    else
        resize(defaultWindowSize);
}

} // namespace krel
