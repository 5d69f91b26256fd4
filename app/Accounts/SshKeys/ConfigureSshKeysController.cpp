/*
 * Lets the user choose which SSH keys are in use. Keys from the SSH directory and from the
 * settings are merged by refresh() into sshKeys_, whose order is also the table's row order;
 * reloadTable() shows it and updateSshConfigurationLabel() sums it up. Ticking a row starts a
 * passphrase check off the GUI thread, and the key becomes active only once that check or the
 * passphrase sheet succeeds. Ticks stay in memory until submit() stores them, whereas a key picked
 * from a file is stored at once.
 */
#include "Accounts/SshKeys/ConfigureSshKeysController.h"

#include "Accounts/SshKeys/GenerateSshKeyController.h"
#include "Appearance/Theme.h"
#include "Credentials/SshPassphraseController.h"
#include "Git/Commands/Keys/Keys.h"
#include "Git/Text/NumericCompare.h"
#include "Sheets/ErrorWindowController.h"
#include "platform/UserDefaults.h"
#include "Jobs/OffInterface.h"
#include "Widgets/TextFields/ReferenceTextField.h"
#include "Widgets/Views/FallbackView.h"
#include "Widgets/Views/ListTable.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

#include <algorithm>

namespace krel {

namespace {

// Earlier versions stored the public key's path; ssh is given the private one.
QString privatePath(const QString& stored)
{
    // "/keys/id.pub" becomes "/keys/id" when that file exists; otherwise the stored path is kept
    // as it is.
    if (stored.endsWith(QLatin1String(".pub")) && QFileInfo::exists(stored.chopped(4)))
        return stored.chopped(4);
    return stored;
}

} // namespace

ConfigureSshKeysController::ConfigureSshKeysController(UserDefaults& userDefaults, QWidget* parent,
                                                       QString sshDirectory)
    : KrelSheetController(parent), userDefaults_(userDefaults),
      sshDirectory_(sshDirectory.isEmpty() ? git::keys::defaultSshDirectory() : std::move(sshDirectory)),
      tableView_(new QTableWidget(0, 1, contentView())), sshConfigurationIcon_(new QLabel(contentView())),
      sshConfigurationLabel_(new QLabel(contentView())), detailsBox_(new QStackedWidget(contentView())),
      detailsFallbackView_(new FallbackView(detailsBox_)), locationLabel_(new QLabel),
      sha256Label_(new QLabel), copyReferenceLabel_(new ReferenceTextField),
      publicKeyTextView_(new QPlainTextEdit)
{
    setWindowTitle(tr("SSH Keys"));
    tableView_->setAccessibleName(tr("SSH Keys"));
    createStatusRow();
    submitButton->setText(tr("OK"));

    auto* layout = new QVBoxLayout(contentView());
    auto* configuration = new QHBoxLayout;
    configuration->addWidget(new QLabel(tr("SSH configuration:"), contentView()));
    sshConfigurationIcon_->setPixmap(Theme::image(QStringLiteral("KeyIcon")).pixmap(16, 16));
    configuration->addWidget(sshConfigurationIcon_);
    configuration->addWidget(sshConfigurationLabel_, 1);
    layout->addLayout(configuration);

    auto* columns = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    setUpRowSelectionTable(tableView_);
    tableView_->setMinimumWidth(220);
    listColumn->addWidget(tableView_);
    auto* buttons = new QHBoxLayout;
    auto* addExisting = new QPushButton(tr("Add Existing…"), contentView());
    auto* generate = new QPushButton(tr("Generate New…"), contentView());
    buttons->addWidget(addExisting);
    buttons->addWidget(generate);
    listColumn->addLayout(buttons);
    columns->addLayout(listColumn);

    auto* details = new QWidget(detailsBox_);
    auto* form = new QFormLayout(details);
    locationLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sha256Label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Location:"), locationLabel_);
    form->addRow(tr("SHA256:"), sha256Label_);
    copyReferenceLabel_->setText(tr("Copy public key to clipboard"));
    connect(copyReferenceLabel_, &ReferenceTextField::clicked, this, &ConfigureSshKeysController::copySelectedPublicKey);
    form->addRow(tr("Public key:"), copyReferenceLabel_);
    publicKeyTextView_->setReadOnly(true);
    form->addRow(publicKeyTextView_);
    // Must be added first: selectionChanged() shows the details by index 0.
    detailsBox_->addWidget(details);
    detailsBox_->addWidget(detailsFallbackView_);
    detailsBox_->setMinimumSize(380, 260);
    columns->addWidget(detailsBox_, 1);
    layout->addLayout(columns);

    connect(addExisting, &QPushButton::clicked, this, &ConfigureSshKeysController::openExistingSshKey);
    connect(generate, &QPushButton::clicked, this, &ConfigureSshKeysController::generateNewSshKey);
    connect(tableView_, &QTableWidget::itemSelectionChanged, this, &ConfigureSshKeysController::selectionChanged);
    // itemChanged also fires when code changes an item, so reloadTable() and setRowChecked() block
    // the table's signals while they set check boxes.
    connect(tableView_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        setRowChecked(item->row(), item->checkState() == Qt::Checked);
    });
    // The sheet is not visible yet, so errors found here wait in pendingErrors_ until showEvent().
    refresh(false);
    selectionChanged();
}

QFileDialog* ConfigureSshKeysController::openPanel() const
{
    return openPanel_;
}

QStringList ConfigureSshKeysController::storedPaths() const
{
    return userDefaults_.value(PreferenceKey::sshKeys).value_or(QStringList());
}

// Builds a key from its two files, since the public text is read from the private path plus
// ".pub". A missing file adds a message to errors, which lets the caller go through all stored
// paths and report the failures together.
std::optional<SshKey> ConfigureSshKeysController::sshKey(const QString& privateKeyPath, QStringList& errors) const
{
    if (!QFileInfo::exists(privateKeyPath)) {
        errors.append("Cannot find private key: '" + privateKeyPath + "'");
        return std::nullopt;
    }
    const QString publicPath = privateKeyPath + QStringLiteral(".pub");
    if (!QFileInfo::exists(publicPath)) {
        errors.append("Cannot find public key: '" + publicPath + "'");
        return std::nullopt;
    }
    QFile file(publicPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SshKey{privateKeyPath, QFileInfo(publicPath).fileName(), QString::fromUtf8(file.readAll())};
}

void ConfigureSshKeysController::refresh(bool keepInput)
{
    // A rebuild takes its ticks from the stored paths alone, so keeping the input means leaving
    // the list untouched.
    if (keepInput)
        return;
    QList<SshKeyDetails> rows;
    // A directory that cannot be listed gives no rows here, but the stored keys below are still
    // added.
    if (const auto listed = git::keys::sshKeys(sshDirectory_); listed.ok())
        for (const SshKey& key : listed.value())
            rows.append(SshKeyDetails::from(key));
    QStringList errors;
    for (const QString& stored : storedPaths()) {
        const QString path = privatePath(stored);
        // A stored key that already has a row is only marked active; one from another directory
        // gets a row of its own. Appended rows are searched too, so a path stored twice still
        // gives one row.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.keyFilePath == path; });
        if (row != rows.end()) {
            row->isActive = true;
        } else if (const auto key = sshKey(path, errors)) {
            rows.append(SshKeyDetails::from(*key, true));
        }
    }
    // The stable sort keeps keys with equal names in the order found, those of the SSH directory
    // before those added from the settings.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return compareNumerically(a.keyFileName, b.keyFileName, Qt::CaseInsensitive) < 0;
    });
    sshKeys_ = rows;
    reloadTable();
    updateSshConfigurationLabel();
    showErrors(errors);
}

void ConfigureSshKeysController::showErrors(const QStringList& errors)
{
    // Errors raised before the sheet is on screen are kept for showEvent() to present.
    if (!isVisible()) {
        pendingErrors_ += errors;
        return;
    }
    for (const QString& error : errors)
        (new ErrorWindowController(ResultError(ResultError::Kind::generic, error)))->showSheet(this);
}

// Shows the errors held back while the sheet was hidden. The exchange empties the list as it is
// read, so showing the sheet again does not repeat them.
void ConfigureSshKeysController::showEvent(QShowEvent* event)
{
    KrelSheetController::showEvent(event);
    // An error sheet needs this sheet on screen to hang from.
    QMetaObject::invokeMethod(this, [this] { showErrors(std::exchange(pendingErrors_, {})); }, Qt::QueuedConnection);
}

void ConfigureSshKeysController::reloadTable()
{
    // Without the blocker, filling in the check boxes would call setRowChecked() and start a
    // passphrase check for each active key.
    const QSignalBlocker blocker(tableView_);
    tableView_->setRowCount(int(sshKeys_.size()));
    for (int row = 0; row < sshKeys_.size(); ++row) {
        auto* item = new QTableWidgetItem(sshKeys_[row].keyFileName);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(sshKeys_[row].isActive ? Qt::Checked : Qt::Unchecked);
        tableView_->setItem(row, 0, item);
    }
}

// Derives the summary from isActive rather than from the check boxes. With no active key it names
// the system agent and hides the icon; with two or more it lists the names and adds a warning.
void ConfigureSshKeysController::updateSshConfigurationLabel()
{
    QStringList active;
    for (const SshKeyDetails& key : sshKeys_)
        if (key.isActive)
            active.append(key.keyFileName);
    sshConfigurationIcon_->setVisible(!active.isEmpty());
    sshConfigurationLabel_->setText(active.isEmpty() ? QStringLiteral("default system ssh-agent")
                                                     : active.join(QStringLiteral(", ")));
    if (active.size() >= 2)
        setStatus(SheetStatus::warning, QStringLiteral("Note: you can't use multiple SSH keys on the same server"));
    else
        setStatus(SheetStatus::hidden);
}

void ConfigureSshKeysController::selectionChanged()
{
    // The current row can outlive the selection, so it counts only while something is selected.
    const int row = tableView_->selectionModel()->hasSelection() ? tableView_->currentRow() : -1;
    if (row < 0 || row >= sshKeys_.size()) {
        detailsBox_->setCurrentWidget(detailsFallbackView_);
        return;
    }
    const SshKeyDetails& key = sshKeys_[row];
    detailsBox_->setCurrentIndex(0);
    locationLabel_->setText(key.keyFilePath);
    sha256Label_->setText(key.sha256);
    publicKeyTextView_->setPlainText(key.publicKey);
}

// Reacts to a change of a row's check box. Unticking takes effect at once; ticking has to wait for
// the passphrase check, and until that ends isActive stays false, so neither the label nor
// submit() counts the key.
void ConfigureSshKeysController::setRowChecked(int row, bool checked)
{
    if (row < 0 || row >= sshKeys_.size())
        return;
    // Finds the key by path, not by row, because the list may have been rebuilt and sorted anew by
    // the time a check ends. A path that is gone changes no row.
    auto setActive = [this](const QString& path, bool active) {
        for (int i = 0; i < sshKeys_.size(); ++i) {
            if (sshKeys_[i].keyFilePath != path)
                continue;
            sshKeys_[i].isActive = active;
            // Setting the check box would otherwise come back through itemChanged and start
            // another check.
            const QSignalBlocker blocker(tableView_);
            tableView_->item(i, 0)->setCheckState(active ? Qt::Checked : Qt::Unchecked);
        }
        updateSshConfigurationLabel();
    };
    // A copy, because a refresh can replace sshKeys_ while the check or the passphrase sheet is
    // still open.
    const SshKeyDetails key = sshKeys_[row];
    if (!checked) {
        setActive(key.keyFilePath, false);
        return;
    }
    // ssh-keygen opens the key: never on the GUI thread.
    runOffInterface(
        this, [path = key.keyFilePath] { return git::keys::checkSshPassphrase(path, std::nullopt); },
        [this, key, setActive](const auto& check) {
            if (!check.ok()) {
                // A key that cannot be used does not stay ticked as if it were chosen.
                setActive(key.keyFilePath, false);
                (new ErrorWindowController(check.error()))->showSheet(this);
                emit keyCheckFinished();
                return;
            }
            // The check was made with no passphrase, so success means the key can be activated
            // without asking for one.
            if (check.value() == git::keys::PassphraseCheck::success) {
                setActive(key.keyFilePath, true);
                emit keyCheckFinished();
                return;
            }
            auto* passphrase = new SshPassphraseController(key.keyFileName, key.keyFilePath);
            // The answer arrives when the sheet ends: success activates the key, and cancel takes
            // the tick away again.
            connect(passphrase, &KrelSheetController::sheetEnded, this, [this, key, setActive](KrelSheetController* ended) {
                if (ended->result.kind() == KrelSheetResult::Kind::success)
                    setActive(key.keyFilePath, true);
                else if (ended->result.kind() == KrelSheetResult::Kind::cancel)
                    setActive(key.keyFilePath, false);
                emit keyCheckFinished();
            });
            passphrase->showSheet(this);
        });
}

void ConfigureSshKeysController::copySelectedPublicKey()
{
    const int row = tableView_->selectionModel()->hasSelection() ? tableView_->currentRow() : -1;
    if (row >= 0 && row < sshKeys_.size())
        QApplication::clipboard()->setText(sshKeys_[row].publicKey);
}

void ConfigureSshKeysController::selectPath(const QString& keyFilePath)
{
    for (int row = 0; row < sshKeys_.size(); ++row) {
        if (sshKeys_[row].keyFilePath == keyFilePath) {
            tableView_->selectRow(row);
            tableView_->scrollToItem(tableView_->item(row, 0));
            // Called directly because selecting a row that is already selected sends no signal,
            // although a reload may have put another key there.
            selectionChanged();
            return;
        }
    }
}

void ConfigureSshKeysController::openExistingSshKey()
{
    auto* panel = new QFileDialog(this, QStringLiteral("Select SSH Key"), sshDirectory_,
                                  tr("Public keys (*.pub)"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    // Hidden entries are listed too, since names such as .ssh begin with a dot.
    panel->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Select SSH Key"));
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& file) {
        // The public key is <private key>.pub; ssh is given the private key.
        const QString privateKey = file.endsWith(QLatin1String(".pub")) ? file.chopped(4) : file;
        // The path must be stored before refresh(), which reads the settings back and so gives the
        // key its row and its tick. A path already stored is not added twice.
        QStringList stored = storedPaths();
        if (!stored.contains(privateKey)) {
            stored.append(privateKey);
            userDefaults_.set(PreferenceKey::sshKeys, stored);
        }
        refresh(false);
        selectPath(privateKey);
    });
    openPanel_ = panel;
    // open() returns at once; the choice arrives later through fileSelected.
    panel->open();
}

void ConfigureSshKeysController::generateNewSshKey()
{
    auto* sheet = new GenerateSshKeyController(nullptr, sshDirectory_);
    QPointer<ConfigureSshKeysController> self(this);
    connect(sheet, &KrelSheetController::sheetEnded, this, [self](KrelSheetController* ended) {
        auto* generated = static_cast<GenerateSshKeyController*>(ended);
        if (!self)
            return;
        // An error is shown on this sheet, and a cancelled generation ends at the next test
        // without touching the list.
        if (ended->result.kind() == KrelSheetResult::Kind::error && ended->result.error()) {
            (new ErrorWindowController(*ended->result.error()))->showSheet(self);
            return;
        }
        if (ended->result.kind() != KrelSheetResult::Kind::success || !generated->resultKeyPath())
            return;
        const QString path = *generated->resultKeyPath();
        // refresh() resets the ticks from the settings, so the new key is ticked after it and the
        // table is filled again to show that. The tick itself is stored only by submit().
        self->refresh(false);
        for (SshKeyDetails& key : self->sshKeys_)
            if (key.keyFilePath == path)
                key.isActive = true;
        self->reloadTable();
        self->selectPath(path);
    });
    sheet->showSheet(this);
}

// Replaces the stored list with the private paths of the active keys, in table order. A stored
// path for which refresh() could build no key has no row, so it drops out of the settings here.
void ConfigureSshKeysController::submit()
{
    QStringList active;
    for (const SshKeyDetails& key : sshKeys_)
        if (key.isActive)
            active.append(key.keyFilePath);
    userDefaults_.set(PreferenceKey::sshKeys, active);
    KrelSheetController::submit();
}

} // namespace krel
