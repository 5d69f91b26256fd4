/*
 * Builds the pane of general settings and keeps the list of source folders in step with the
 * repository list. The folder methods change the pane's own copy, sort it, refill the table and
 * hand the whole copy to the list, which is then saved; a new or changed folder is also scanned.
 * The other widgets write their preference directly when used. Those that affect diffs also emit
 * an event on DiffDisplayEvents, after the preference is stored, and a small sample diff is drawn
 * again with each new font or palette.
 */
#include "Preferences/GeneralPreferencesController.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include "Appearance/Theme.h"
#include "Diff/DiffDisplayEvents.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/VisualPatch.h"
#include "Git/Patch/PatchParser.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Git/RepositoryList/RepositoryScan.h"
#include "Git/Text/NumericCompare.h"
#include "Commands/Clone/CloneController.h"
#include "Sheets/Confirmation.h"
#include "Widgets/Views/DeleteKey.h"
#include "Window/AppDelegate.h"
#include "platform/Gui/DiffFont.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QTableWidget>
#include <QFontDialog>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

// Holds a context, a removed and an added line, so the preview shows all three looks. The two path
// prefixes must stay the same as those updateFontPreview gives to the parser.
const QString diffExample = QStringLiteral(
    "diff --git krelSrcPrefix/Sources/Greeting.swift krelDstPrefix/Sources/Greeting.swift\n"
    "--- krelSrcPrefix/Sources/Greeting.swift\n"
    "+++ krelDstPrefix/Sources/Greeting.swift\n"
    "@@ -1,3 +1,3 @@\n"
    " // Greets the user by name\n"
    "-func greet(name: String) -> String {\n"
    "+func greet(name: String, loudly: Bool = false) -> String {\n");

// A check box of the pane: the key it stores, whether it shows the inverse, and what else hears
// of the change beside the key's own change signal.
struct Switch {
    // A reference to the shared key, which must live as long as the table.
    const Preference<bool>& key;
    const char* title;
    // Set where the title says the opposite of the key: with disableAutomaticStatusUpdate stored
    // as false, its box "Update repository status automatically" is ticked.
    bool inverted;
    // Null when the key's own change signal is enough.
    void (DiffDisplayEvents::*diffEvent)();
};

// The boxes appear in this order. The table must outlive the pane, as the handlers made in
// addSwitches keep references to its entries.
const Switch switchTable[] = {
    {PreferenceKey::fetchRemotesAutomatically, "Fetch remotes automatically", false, nullptr},
    {PreferenceKey::fetchAllTags, "Fetch all tags", false, nullptr},
    {PreferenceKey::pushAutomacicallyOnCommit, "Push automatically on commit", false, nullptr},
    {PreferenceKey::disableAutomaticStatusUpdate, "Update repository status automatically", true, nullptr},
    {PreferenceKey::updateSubmodulesOnCheckout, "Update submodules automatically", false, nullptr},
    {PreferenceKey::compactBranchLabels, "Compact branch labels", false, nullptr},
    {PreferenceKey::disableSyntaxHighlighting, "Disable syntax highlighting", false,
     &DiffDisplayEvents::diffDisableSyntaxHighlightingChanged},
    {PreferenceKey::diffShowChangeMarks, "Show change marks", false, &DiffDisplayEvents::diffShowChangeMarksChanged},
    {PreferenceKey::createBranchSheetCheckoutDontRemember, "Remember the checkout choice of the create-branch dialog",
     true, nullptr},
};

// Folders are compared as plain strings, so each path the user picks gets the same ending:
// "/work/src" and "/work/src/" both become "/work/src/", and "/" stays as it is.
QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace

GeneralPreferencesController::GeneralPreferencesController(QWidget* parent)
    : GeneralPreferencesController(RepositoryList::shared(), parent)
{
}

// Takes the list to edit as a parameter and keeps a reference, so the list must outlive the pane.
GeneralPreferencesController::GeneralPreferencesController(RepositoryList& list, QWidget* parent)
    : QWidget(parent), list_(list)
{
    // Comes first because reloadTable fills the table and sets the state of the delete button,
    // both made here.
    build();
    sourceDirs_ = list_.sourceDirs();
    reloadTable();
}

void GeneralPreferencesController::build()
{
    UserDefaults& defaults = UserDefaults::standard();
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(tr("Source folders the repository manager scans:"), this));
    table_ = new QTableWidget(0, 1, this);
    table_->setObjectName(QStringLiteral("sourceDirsTable"));
    table_->setAccessibleName(tr("Source folders"));
    table_->horizontalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy the table does not emit customContextMenuRequested.
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->setMaximumHeight(120);
    connect(table_, &QTableWidget::customContextMenuRequested, this, &GeneralPreferencesController::showContextMenu);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        chooseDirectory(sourceDirs_.value(row), [this, row](const QString& path) { changeSourceDir(row, path); });
    });
    layout->addWidget(table_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"), this);
    add->setObjectName(QStringLiteral("addSrcDirButton"));
    accessibility::nameSignButton(add, tr("Add Source Folder"));
    connect(add, &QPushButton::clicked, this,
            [this] { chooseDirectory(QDir::homePath(), [this](const QString& path) { addSourceDir(path); }); });
    deleteButton_ = new QPushButton(QStringLiteral("−"), this);
    deleteButton_->setObjectName(QStringLiteral("deleteSrcDirButton"));
    accessibility::nameSignButton(deleteButton_, tr("Remove Source Folder"));
    connect(deleteButton_, &QPushButton::clicked, this, [this] {
        // The current row is -1 while nothing is selected.
        if (table_->currentRow() >= 0)
            deleteSourceDir(table_->currentRow());
    });
    deleteKeyPressesButton(table_, deleteButton_);
    buttons->addWidget(add);
    buttons->addWidget(deleteButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* form = new QFormLayout;
    appearance_ = new QComboBox(this);
    appearance_->setObjectName(QStringLiteral("appearancePopUpButton"));
    appearance_->addItem(tr("System"), QStringLiteral("system"));
    appearance_->addItem(tr("Light"), QStringLiteral("light"));
    appearance_->addItem(tr("Dark"), QStringLiteral("dark"));
    const auto theme = defaults.value(PreferenceKey::theme);
    // findData answers -1 for a theme that is unset or unknown; max turns that into 0, the
    // "System" entry.
    appearance_->setCurrentIndex(std::max(0, appearance_->findData(theme.value_or(QString()))));
    // activated comes only from a choice by the user, not from setCurrentIndex, so showing the
    // stored theme does not apply it again.
    connect(appearance_, &QComboBox::activated, this, [this](int index) {
        const QString theme = appearance_->itemData(index).toString();
        UserDefaults::standard().set(PreferenceKey::theme, theme);
        AppDelegate::applyAppearance(theme);
    });
    form->addRow(tr("Appearance:"), appearance_);

    auto* order = new QHBoxLayout;
    topological_ = new QRadioButton(tr("Topological"), this);
    dateOrder_ = new QRadioButton(tr("Date"), this);
    // The group makes the two buttons exclude each other. That is why listening to the first is
    // enough: choosing "Date" switches "Topological" off, and its handler stores false.
    auto* orderGroup = new QButtonGroup(this);
    orderGroup->addButton(topological_);
    orderGroup->addButton(dateOrder_);
    (defaults.value(PreferenceKey::useTopologicalCommitOrder) ? topological_ : dateOrder_)->setChecked(true);
    // Toggled, not clicked: assistive technologies switch a radio button without a click.
    connect(topological_, &QRadioButton::toggled, this, [](bool on) {
        UserDefaults::standard().set(PreferenceKey::useTopologicalCommitOrder, on);
    });
    order->addWidget(topological_);
    order->addWidget(dateOrder_);
    order->addStretch(1);
    form->addRow(tr("Revision order:"), order);

    spaceCharacter_ = new QComboBox(this);
    spaceCharacter_->setObjectName(QStringLiteral("spaceCharacterPopUpButton"));
    spaceCharacter_->addItem(tr("Hyphen (-)"), QStringLiteral("hyphen"));
    spaceCharacter_->addItem(tr("Underscore (_)"), QStringLiteral("underscore"));
    // Any stored value but "underscore" shows as the hyphen.
    spaceCharacter_->setCurrentIndex(defaults.value(PreferenceKey::spaceCharacter) == QStringLiteral("underscore") ? 1 : 0);
    connect(spaceCharacter_, &QComboBox::activated, this, [this](int index) {
        UserDefaults::standard().set(PreferenceKey::spaceCharacter, spaceCharacter_->itemData(index).toString());
    });
    form->addRow(tr("Spaces in branch names become:"), spaceCharacter_);

    auto* fontRow = new QHBoxLayout;
    fontLabel_ = new QLabel(this);
    fontLabel_->setObjectName(QStringLiteral("fontTextField"));
    auto* fontButton = new QPushButton(tr("Select…"), this);
    fontButton->setObjectName(QStringLiteral("fontButton"));
    connect(fontButton, &QPushButton::clicked, this, [this] {
        auto* panel = new QFontDialog(DiffFont::of(UserDefaults::standard()), window());
        panel->setObjectName(QStringLiteral("fontPanel"));
        // The dialog is opened without blocking, so it lives on the heap and deletes itself when
        // closed.
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setOption(QFontDialog::MonospacedFonts);
        connect(panel, &QFontDialog::fontSelected, this, &GeneralPreferencesController::setDiffFont);
        panel->open();
    });
    fontRow->addWidget(fontLabel_, 1);
    fontRow->addWidget(fontButton);
    form->addRow(tr("Diff font:"), fontRow);
    layout->addLayout(form);

    preview_ = new DiffTextView(this);
    preview_->setAccessibleName(tr("Preview"));
    preview_->setup();
    preview_->setWordWrap(false);
    preview_->setFixedHeight(90);
    preview_->installEventFilter(this);
    layout->addWidget(preview_);
    // Needs both the font label and the sample view, so it runs after they are made.
    updateFontPreview();

    addSwitches(layout);
}

// Makes one check box for each table entry, named after its key so that checkBox can find it
// later.
void GeneralPreferencesController::addSwitches(QVBoxLayout* layout)
{
    for (const Switch& entry : switchTable) {
        auto* box = new QCheckBox(tr(entry.title), this);
        const QString key = entry.key.key;
        box->setObjectName(key);
        // Comparing with != flips the value only for inverted entries: false != true ticks the
        // box, false != false leaves it empty. It is set before the connection, so nothing is
        // stored yet.
        box->setChecked(UserDefaults::standard().value(entry.key) != entry.inverted);
        connect(box, &QCheckBox::toggled, this, [&entry](bool on) {
            // The same comparison turns the box back into the stored value: unticking an inverted
            // box gives false != true, so true is stored. The event follows the store, so a
            // listener that reads the preference gets the new value.
            UserDefaults::standard().set(entry.key, on != entry.inverted);
            if (entry.diffEvent)
                emit(DiffDisplayEvents::shared().*entry.diffEvent)();
        });
        switches_.append({key, box});
        layout->addWidget(box);
    }
}

// Answers null for a key that has no box here.
QCheckBox* GeneralPreferencesController::checkBox(const QString& key) const
{
    for (const auto& [name, box] : switches_) {
        if (name == key)
            return box;
    }
    return nullptr;
}

// Numbers inside names count by value, so "src2/" comes before "src10/", and case is ignored. The
// sort is stable: paths that compare equal, such as "Src/" and "src/", keep their order.
void GeneralPreferencesController::sortSourceDirs(QStringList& folders)
{
    std::stable_sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        return compareNumerically(a, b, Qt::CaseInsensitive) < 0;
    });
}

// Fills the table anew from sourceDirs_, so row numbers and list indexes agree afterwards. It does
// not choose a row; callers do that with selectRow.
void GeneralPreferencesController::reloadTable()
{
    table_->setRowCount(int(sourceDirs_.size()));
    const QString home = QDir::homePath();
    for (int row = 0; row < sourceDirs_.size(); ++row) {
        const QString& path = sourceDirs_[row];
        QString trimmed = path;
        // The size test keeps the root folder "/" from becoming an empty string.
        if (trimmed.endsWith(u'/') && trimmed.size() > 1)
            trimmed.chop(1);
        auto* item = new QTableWidgetItem(path);
        // Both sides are cleaned, so a stored "/home/me/" is recognised as the home directory
        // "/home/me". Such a folder stays in the list and only gets a warning.
        if (QDir::cleanPath(trimmed) == QDir::cleanPath(home)) {
            item->setIcon(Theme::image(QStringLiteral("NSCaution")));
            item->setToolTip(tr("Home directory should not be used as a source directory. Please choose a subfolder instead"));
        } else {
            item->setIcon(Theme::image(QStringLiteral("NSFolder")));
        }
        // The table takes ownership of the item and deletes the one it replaces.
        table_->setItem(row, 0, item);
    }
    // Shown even then, so that the list reads as one that can shrink, and says why it cannot.
    const bool deletable = sourceDirs_.size() >= 2;
    deleteButton_->setEnabled(deletable);
    deleteButton_->setToolTip(deletable ? deleteButton_->accessibleName() : tr("Krel keeps at least one source folder"));
}

// Ignores a row outside the table, including the -1 of a failed search.
void GeneralPreferencesController::selectRow(int row)
{
    if (row < 0 || row >= table_->rowCount())
        return;
    table_->setCurrentCell(row, 0);
    table_->scrollToItem(table_->item(row, 0));
}

// Writes the whole list, not just the change, then passes `recent` on to the clone dialog's recent
// directories. Callers must have updated sourceDirs_ first.
void GeneralPreferencesController::storeSourceDirs(const QString& recent)
{
    list_.setSourceDirs(sourceDirs_);
    list_.save();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(PreferenceKey::recentCloneDirectories,
                 CloneController::recentCloneDirectories(defaults.value(PreferenceKey::recentCloneDirectories).value_or(QStringList()),
                                                         recent));
}

void GeneralPreferencesController::addSourceDir(const QString& chosen)
{
    const QString path = withSlash(chosen);
    // A folder already listed is only selected; nothing is stored or scanned a second time.
    if (const auto row = sourceDirs_.indexOf(path); row >= 0) {
        selectRow(int(row));
        return;
    }
    sourceDirs_.append(path);
    sortSourceDirs(sourceDirs_);
    reloadTable();
    // Sorting may have moved the new folder away from the end, so its row is looked up by path.
    selectRow(int(sourceDirs_.indexOf(path)));
    storeSourceDirs(path);
    scanNewSourceDir(path);
}

void GeneralPreferencesController::scanNewSourceDir(const QString& path)
{
    // The repository manager lists what the new folder holds without waiting for a rescan; the
    // scan outlives this pane.
    RepositoryList* list = &list_;
    // The list itself is the context and the callback holds no pointer to the pane, so closing the
    // window does not lose the result.
    RepositoryScan::scanFolder(list_, path, list, [list](int) { list->postDataUpdated(); });
}

// Replaces one folder and otherwise works like addSourceDir. Choosing the folder the row already
// has, or one listed in another row, only selects it.
void GeneralPreferencesController::changeSourceDir(int row, const QString& chosen)
{
    if (row < 0 || row >= sourceDirs_.size())
        return;
    const QString path = withSlash(chosen);
    if (const auto existing = sourceDirs_.indexOf(path); existing >= 0) {
        selectRow(int(existing));
        return;
    }
    sourceDirs_[row] = path;
    sortSourceDirs(sourceDirs_);
    storeSourceDirs(path);
    reloadTable();
    selectRow(int(sourceDirs_.indexOf(path)));
    scanNewSourceDir(path);
}

void GeneralPreferencesController::deleteSourceDir(int row)
{
    // The last folder stays: the button is disabled and the menu item gone below two.
    if (row < 0 || row >= sourceDirs_.size() || sourceDirs_.size() < 2)
        return;
    // The path is kept rather than the row: the answer comes later, and by then the folder may
    // have another index or be gone.
    const QString path = sourceDirs_[row];
    Confirmation::ask(window(), QStringLiteral("deleteSourceFolderAlert"), tr("Do you want to delete '%1' source directory?").arg(path),
                          tr("You can't undo this action"), tr("Delete"), [this, path] {
                              const auto index = sourceDirs_.indexOf(path);
                              if (index < 0)
                                  return;
                              sourceDirs_.removeAt(index);
                              reloadTable();
                              // Selects the folder that moved into the gap, or the new last one:
                              // removing index 2 of three leaves two folders, and min(2, 1)
                              // selects row 1.
                              const int selected = int(std::min<qsizetype>(index, sourceDirs_.size() - 1));
                              selectRow(selected);
                              // The folder now selected is also the one noted as recent.
                              storeSourceDirs(sourceDirs_.value(selected));
                          });
}

// Returns as soon as the panel is open; `chosen` runs later, and only if the user accepts a
// folder. The panel is modal to this window alone and starts at `start`.
void GeneralPreferencesController::chooseDirectory(const QString& start,
                                                   const std::function<void(const QString&)>& chosen)
{
    auto* panel = new QFileDialog(window(), tr("Choose Source Directory"), start);
    panel->setObjectName(QStringLiteral("sourceDirPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setWindowModality(Qt::WindowModal);
    // The lambda holds its own copy of the function, as the reference passed in may be gone by the
    // time a folder is picked.
    connect(panel, &QFileDialog::fileSelected, this, [chosen](const QString& path) {
        if (!path.isEmpty())
            chosen(path);
    });
    panel->open();
}

void GeneralPreferencesController::showContextMenu(const QPoint& position)
{
    const int clicked = table_->rowAt(position.y());
    // Below the last row rowAt answers -1 and the menu is for the current row instead; with no
    // current row either, there is no menu.
    if (clicked < 0 && table_->currentRow() < 0)
        return;
    const int row = clicked >= 0 ? clicked : table_->currentRow();
    QMenu menu(this);
    menu.addAction(tr("Add New"), this,
                   [this] { chooseDirectory(QDir::homePath(), [this](const QString& path) { addSourceDir(path); }); });
    // The row is captured now, so the entry acts on the row the menu was opened for.
    if (sourceDirs_.size() >= 2)
        menu.addAction(tr("Delete…"), this, [this, row] { deleteSourceDir(row); });
    // The position is relative to the viewport, the part of the table below its header. exec waits
    // until the menu closes, so the menu can live on the stack.
    menu.exec(table_->viewport()->mapToGlobal(position));
}

// Stores the font before telling anyone, since the preview below reads it from the defaults again.
void GeneralPreferencesController::setDiffFont(const QFont& font)
{
    DiffFont::set(UserDefaults::standard(), font);
    emit DiffDisplayEvents::shared().diffFontChanged();
    updateFontPreview();
}

bool GeneralPreferencesController::eventFilter(QObject* watched, QEvent* event)
{
    // The sample's colours belong to one appearance; the sample hears of a new one after this pane.
    if (watched == preview_ && event->type() == QEvent::PaletteChange)
        updateFontPreview();
    // The palette change is only observed; the sample still gets the event itself.
    return QWidget::eventFilter(watched, event);
}

// Reads the stored font, names it in the label and draws the sample diff with it. The label is set
// before the parsing, so it is right even if no sample can be drawn.
void GeneralPreferencesController::updateFontPreview()
{
    const QFont font = DiffFont::of(UserDefaults::standard());
    double size = font.pointSizeF();
    // A whole size shows one decimal and any other two: 12 reads "12.0" and 10.5 reads "10.50".
    fontLabel_->setText(QStringLiteral("%1 - %2").arg(font.family(), QString::number(size, 'f', size == int(size) ? 1 : 2)));
    const auto patch = PatchParser().parse(diffExample, QStringLiteral("krelSrcPrefix/"), QStringLiteral("krelDstPrefix/"));
    const DiffPtr diff = patch.ok() && patch.value() ? patch.value()->fileDiff() : nullptr;
    if (!diff)
        return;
    QTextCharFormat base;
    base.setFont(font);
    const QPalette palette = preview_->palette();
    base.setForeground(Theme::shared().codeTextColor.color(palette));
    // A tab is as wide as four spaces of the chosen font, so it has to be set again with each
    // font.
    preview_->setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(u' '));
    preview_->setVisualPatch(std::make_shared<const VisualPatch>(VisualPatch::makeUnified(
        diff, base, false, VisualDiff::Location::revision, palette)));
}

} // namespace krel
