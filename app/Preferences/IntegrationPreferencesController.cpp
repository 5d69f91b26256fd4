/*
 * A settings page for the terminal, the merge and diff tools, the program that opens GitHub links,
 * two switches and the command-line launcher. The first showing calls refresh(), which fills the
 * pop-ups and switches and starts a worker probe of the launcher, whose answer reaches the page
 * through showLauncher(). The merge and diff rows share their code, told apart by a merge flag.
 * The terminal and tool pop-ups show the program that would run, even where the stored one is
 * missing, without writing that substitute back. Installing and uninstalling both end in a new
 * probe, so the buttons follow what is found.
 */
#include "Preferences/IntegrationPreferencesController.h"

#include "Appearance/Theme.h"
#include "Jobs/OffInterface.h"
#include "Git/Conflicts/ExternalMergeTool.h"
#include "Merger/EditCustomMergeToolController.h"
#include "Merger/MergeToolIcon.h"
#include "Preferences/CommandLineLauncher.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"
#include "platform/Gui/TerminalClient.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

using MergeToolKind = MergeTool::Kind;

// The order here is the order in the pop-up. Custom is in neither list, because updateToolPopUp()
// appends it itself. The lists differ in one entry each: Unity3d is in the merge list only, BbEdit
// in the diff list only.
const QList<MergeToolKind> mergeTools{MergeToolKind::FileMerge, MergeToolKind::Bc,      MergeToolKind::Kaleidoscope, MergeToolKind::Kaleidoscope3,
                             MergeToolKind::Kaleidoscope4, MergeToolKind::Kdiff3Legacy, MergeToolKind::Kdiff3, MergeToolKind::P4Merge,
                             MergeToolKind::Araxis,    MergeToolKind::DiffMerge, MergeToolKind::VsCode,       MergeToolKind::Unity3d};
const QList<MergeToolKind> diffTools{MergeToolKind::FileMerge,    MergeToolKind::BbEdit, MergeToolKind::Bc,     MergeToolKind::Kaleidoscope,
                            MergeToolKind::Kaleidoscope3, MergeToolKind::Kaleidoscope4, MergeToolKind::Kdiff3Legacy, MergeToolKind::Kdiff3,
                            MergeToolKind::P4Merge,      MergeToolKind::Araxis, MergeToolKind::DiffMerge, MergeToolKind::VsCode};

// A QComboBox has a QStandardItemModel unless another model is set on it; with a different model
// the cast gives null and nothing happens. The index must name an existing row, as the item is
// used unchecked.
void setItemEnabled(QComboBox* popUp, int index, bool enabled)
{
    if (auto* model = qobject_cast<QStandardItemModel*>(popUp->model()))
        model->item(index)->setEnabled(enabled);
}

// A pop-up of programs of which none is installed reads so, and that line cannot be chosen.
void showNoneFound(QComboBox* popUp)
{
    // Inserted at the top without data, the line pushes the existing rows down by one. Rows
    // already there, such as greyed-out tools, stay below it.
    popUp->insertItem(0, QObject::tr("None found"));
    setItemEnabled(popUp, 0, false);
    popUp->setCurrentIndex(0);
}

// activeTool() may answer with a substitute for a missing tool, so its success alone is not
// enough. If Kdiff3 is asked for and P4Merge comes back, the kinds differ and the result is false.
bool isInstalled(const MergeTool& tool, bool merge)
{
    const auto active = ExternalMergeTool::activeTool(tool, merge);
    return active.ok() && active.value().tool.kind == tool.kind;
}

// storeTool() must map the flag the same way as this does, or one row would show and overwrite the
// other row's tool.
MergeTool storedTool(bool merge)
{
    UserDefaults& defaults = UserDefaults::standard();
    return merge ? defaults.externalMergeTool() : defaults.externalDiffTool();
}

void storeTool(bool merge, const MergeTool& tool)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (merge)
        defaults.setExternalMergeTool(tool);
    else
        defaults.setExternalDiffTool(tool);
}

} // namespace

IntegrationPreferencesController::IntegrationPreferencesController(QWidget* parent) : QWidget(parent)
{
    const auto popUp = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setMinimumWidth(260);
        return box;
    };
    terminal_ = popUp("terminalClientPopUpButton");
    mergeTool_ = popUp("externalMergeToolPopUpButton");
    diffTool_ = popUp("externalDiffToolPopUpButton");
    gitHubEditor_ = popUp("defaultGitHubEditorPopUpButton");
    editMergeTool_ = new QPushButton(tr("Edit…"), this);
    editMergeTool_->setObjectName(QStringLiteral("editCustomMergeToolButton"));
    editDiffTool_ = new QPushButton(tr("Edit…"), this);
    editDiffTool_->setObjectName(QStringLiteral("editCustomDiffToolButton"));
    bugtrackerLinks_ = new QCheckBox(tr("Show issue tracker links"), this);
    bugtrackerLinks_->setObjectName(QStringLiteral("showBugtrackerHyperlinksCheckbox"));
    avatars_ = new QCheckBox(tr("Fetch author avatars from external services"), this);
    avatars_->setObjectName(QStringLiteral("useExternalAvatarServiceCheckbox"));
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("krelCliDescriptionLabel"));
    description_->setWordWrap(true);
    installedLabel_ = new QLabel(this);
    installedLabel_->setObjectName(QStringLiteral("krelCliInstalledLabel"));
    launcherError_ = new QLabel(this);
    launcherError_->setObjectName(QStringLiteral("krelCliErrorLabel"));
    launcherError_->setWordWrap(true);
    launcherError_->hide();
    install_ = new QPushButton(tr("Install"), this);
    install_->setObjectName(QStringLiteral("installKrelCliButton"));
    uninstall_ = new QPushButton(tr("Uninstall"), this);
    uninstall_->setObjectName(QStringLiteral("uninstallKrelCliButton"));
    // Both buttons start hidden, because which of them applies is known only once the probe has
    // answered.
    install_->hide();
    uninstall_->hide();

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Terminal:"), terminal_);
    const auto withButton = [](QComboBox* box, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(button);
        return row;
    };
    form->addRow(tr("Merge tool:"), withButton(mergeTool_, editMergeTool_));
    form->addRow(tr("Diff tool:"), withButton(diffTool_, editDiffTool_));
    // A row's label names a pop-up only when the pop-up is the whole row.
    mergeTool_->setAccessibleName(tr("Merge tool"));
    diffTool_->setAccessibleName(tr("Diff tool"));
    form->addRow(tr("GitHub links open in:"), gitHubEditor_);
    form->addRow(QString(), bugtrackerLinks_);
    form->addRow(QString(), avatars_);
    layout->addLayout(form);
    auto* launcher = new QHBoxLayout;
    auto* launcherText = new QVBoxLayout;
    launcherText->addWidget(description_);
    launcherText->addWidget(installedLabel_);
    launcherText->addWidget(launcherError_);
    launcher->addLayout(launcherText, 1);
    launcher->addWidget(install_);
    launcher->addWidget(uninstall_);
    layout->addLayout(launcher);
    layout->addStretch(1);
    setMinimumWidth(560);

    // activated comes from the user's choice only, so refilling a pop-up in code stores nothing.
    connect(terminal_, &QComboBox::activated, this, [this](int index) {
        const int value = terminal_->itemData(index).toInt();
        UserDefaults::standard().set(PreferenceKey::terminalClient, value);
    });
    connect(gitHubEditor_, &QComboBox::activated, this, [this](int index) {
        // This choice goes to the desktop's handler for the scheme, by the entry's desktop id, and
        // not into the preferences.
        DesktopApplications::setDefaultHandler(gitHubScheme, gitHubEditor_->itemData(index).toString());
    });
    connect(bugtrackerLinks_, &QCheckBox::toggled, this,
            [](bool on) { UserDefaults::standard().set(PreferenceKey::showBugtrackerHyperlinks, on); });
    // The box says "fetch" while the preference says "disable", so the value is turned round here
    // and again in refresh(). toggled also fires when refresh() changes the box; it then stores
    // the value just read: a preference of false checks the box, and the handler writes !true,
    // which is false again.
    connect(avatars_, &QCheckBox::toggled, this,
            [](bool on) { UserDefaults::standard().set(PreferenceKey::disableExternalAvatarService, !on); });
    // One handler serves both rows, with box and merge copied into it. The data of the chosen
    // entry decides what happens: a built-in tool carries its kind as a number and is stored at
    // once.
    for (const bool merge : {true, false}) {
        QComboBox* box = merge ? mergeTool_ : diffTool_;
        connect(box, &QComboBox::activated, this, [this, box, merge](int index) {
            const QVariant data = box->itemData(index);
            if (data.isValid() && MergeToolKind(data.toInt()) != MergeToolKind::Custom) {
                storeTool(merge, MergeTool::of(MergeToolKind(data.toInt())));
                (merge ? editMergeTool_ : editDiffTool_)->hide();
            } else if (data.isValid()) {
                (merge ? editMergeTool_ : editDiffTool_)->show();
            } else {
                // No data means the "Custom Tool..." line, since neither the separator nor "None
                // found" can be chosen. The sheet starts with an empty path and no arguments, and
                // nothing is stored before it ends.
                showCustomToolSheet(merge, MergeTool::custom(QString(), {}));
            }
        });
        connect(merge ? editMergeTool_ : editDiffTool_, &QPushButton::clicked, this, [this, merge] {
            const MergeTool stored = storedTool(merge);
            if (stored.kind == MergeToolKind::Custom)
                showCustomToolSheet(merge, stored);
        });
    }
    connect(install_, &QPushButton::clicked, this, &IntegrationPreferencesController::installKrelCli);
    connect(uninstall_, &QPushButton::clicked, this, &IntegrationPreferencesController::uninstallKrelCli);
}

void IntegrationPreferencesController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Filling happens on the first showing only; coming back to the page does not look for
    // programs again.
    if (!filled_) {
        filled_ = true;
        refresh();
    }
}

// A palette change during a probe needs no redraw here, because the probe's answer calls
// showLauncher(), which reads the new palette.
void IntegrationPreferencesController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The description's bold words carry a colour of their own, chosen for one appearance.
    if (event->type() == QEvent::PaletteChange && probed_)
        showLauncher(launcherVersion_);
}

void IntegrationPreferencesController::refresh()
{
    // This only starts the probe, whose answer comes later; the steps below finish before
    // refresh() returns.
    probeLauncher();
    updateTerminalClientPopUp();
    updateToolPopUp(true);
    updateToolPopUp(false);
    updateDefaultEditorPopUp(gitHubEditor_, gitHubScheme);
    UserDefaults& defaults = UserDefaults::standard();
    bugtrackerLinks_->setChecked(defaults.value(PreferenceKey::showBugtrackerHyperlinks));
    avatars_->setChecked(!defaults.value(PreferenceKey::disableExternalAvatarService));
}

// Looks at the application's own install path first and elsewhere only if that gives no version. A
// copy at the own path yields its version and can be uninstalled. No copy at all yields no
// version, so Install is offered. A copy elsewhere yields its version with ours false, so the page
// reports it but offers no Uninstall.
void IntegrationPreferencesController::probeLauncher()
{
    probed_ = false;
    // If an install and an uninstall start probes 2 and 3, a late answer to 2 is dropped, so the
    // page does not fall back to an outdated state.
    const int generation = ++probeGeneration_;
    QPointer<IntegrationPreferencesController> self(this);
    struct Found {
        std::optional<QString> version;
        bool ours = true;
    };
    runOffInterface(
        this,
        [] {
            if (auto version = CommandLineLauncher::installedVersion(CommandLineLauncher::installPath()))
                return Found{version, true};
            const QString elsewhere = CommandLineLauncher::commandFromElsewhere();
            if (elsewhere.isEmpty())
                return Found{};
            return Found{CommandLineLauncher::installedVersion(elsewhere), false};
        },
        [self, generation](const Found& found) {
            if (!self || generation != self->probeGeneration_)
                return;
            // Set before showLauncher(), which reads it to decide on the Uninstall button.
            self->launcherIsOurs_ = found.ours;
            self->showLauncher(found.version);
            // From here on changeEvent() may redraw the description, as launcherVersion_ holds the
            // current answer. The signal comes last, so its receivers see the finished page.
            self->probed_ = true;
            emit self->probed();
        });
}

// Install shows only without a version; Uninstall needs a version and a copy at the application's
// own path. With version 1.2 found elsewhere, the label reads "Krel CLI 1.2 installed." and both
// buttons are hidden.
void IntegrationPreferencesController::showLauncher(std::optional<QString> version)
{
    installedLabel_->setVisible(version.has_value());
    if (version)
        installedLabel_->setText(tr("Krel CLI %1 installed.").arg(*version));
    install_->setVisible(!version);
    uninstall_->setVisible(version.has_value() && launcherIsOurs_);
    // Kept so that changeEvent() can call this again with the same answer.
    launcherVersion_ = version;
    // The dark grey of the light appearance would vanish on a dark window.
    const QColor boldColor = Theme::isDark(palette()) ? palette().color(QPalette::WindowText) : QColor(81, 81, 81);
    // The second argument puts a literal %1 back as the place for the text. On a light window 81
    // is 51 in hexadecimal, so the template holds the colour #515151 and a free %1, which
    // bold.arg() fills with the word to stress.
    const QString bold = QStringLiteral("<b style=\"color: %1\">%2</b>").arg(boldColor.name(), QStringLiteral("%1"));
    description_->setText(
        version ? tr("See %1 for more information.").arg(bold.arg(QStringLiteral("'krel --help'")))
                : tr("Install %1 command line tool to quickly open your repositories from command line. The tool will "
                     "be installed into %2.")
                      .arg(bold.arg(QStringLiteral("krel")), bold.arg(QStringLiteral("~/.local/bin"))));
}

// The error line is set on each attempt, so an old message does not outlive a success. The probe
// follows a failure too, because the buttons depend on what is found and not on the result of the
// attempt.
void IntegrationPreferencesController::installKrelCli()
{
    const auto error = CommandLineLauncher::install(CommandLineLauncher::launcherPath(), CommandLineLauncher::installPath());
    launcherError_->setVisible(error.has_value());
    launcherError_->setText(error.value_or(QString()));
    probeLauncher();
}

// Works on the application's own install path only, which is why showLauncher() hides the button
// for a copy found elsewhere.
void IntegrationPreferencesController::uninstallKrelCli()
{
    const auto error = CommandLineLauncher::uninstall(CommandLineLauncher::installPath());
    launcherError_->setVisible(error.has_value());
    launcherError_->setText(error.value_or(QString()));
    probeLauncher();
}

void IntegrationPreferencesController::updateTerminalClientPopUp()
{
    terminal_->clear();
    // Each line carries the number that the preference stores, so findData() below and the
    // activated handler work with the same value.
    for (const auto& client : TerminalClient::installed())
        terminal_->addItem(client.icon, client.title, client.value);
    // The one that opens is shown, not a stored one that is missing; nothing is written.
    const auto used = TerminalClient::used(UserDefaults::standard().value(PreferenceKey::terminalClient));
    if (used)
        terminal_->setCurrentIndex(terminal_->findData(used->value));
    else
        showNoneFound(terminal_);
}

// Rebuilds the whole pop-up from the stored tool, on refresh() and after a custom tool sheet ends.
// The tools come first, then a separator, then the custom line: with 12 kinds offered these are
// rows 0 to 11, row 12 and row 13.
void IntegrationPreferencesController::updateToolPopUp(bool merge)
{
    QComboBox* box = merge ? mergeTool_ : diffTool_;
    QPushButton* edit = merge ? editMergeTool_ : editDiffTool_;
    edit->hide();
    box->clear();
    const MergeTool stored = storedTool(merge);
    for (const MergeToolKind kind : merge ? mergeTools : diffTools) {
        if (!ExternalMergeTool::isOffered(kind))
            continue;
        const MergeTool tool = MergeTool::of(kind);
        // An offered tool that is not installed keeps a line, greyed out and without its icon; a
        // kind that is not offered gets no line at all.
        const bool installed = isInstalled(tool, merge);
        box->addItem(installed ? mergeToolIcon(tool) : QIcon(), ExternalMergeTool::title(tool), int(kind));
        setItemEnabled(box, box->count() - 1, installed);
    }
    box->insertSeparator(box->count());
    // A stored custom tool takes the last line in place of "Custom Tool..." and is selected
    // without asking activeTool(), so it shows whether or not its program can be found.
    if (stored.kind == MergeToolKind::Custom) {
        box->addItem(mergeToolIcon(stored), ExternalMergeTool::title(stored), int(MergeToolKind::Custom));
        edit->show();
        box->setCurrentIndex(box->count() - 1);
        return;
    }
    // Added without data, by which the activated handler recognises the request for a new custom
    // tool.
    box->addItem(tr("Custom Tool..."));
    // A stored tool that is not there shows the one that runs in its place; nothing is written.
    const auto used = ExternalMergeTool::activeTool(stored, merge);
    // The lookup goes by title, so it depends on the lines above having been added with the same
    // ExternalMergeTool::title().
    if (used.ok())
        box->setCurrentIndex(box->findText(ExternalMergeTool::title(used.value().tool)));
    else
        showNoneFound(box);
}

// The path and arguments of start fill the sheet: empty ones for a new tool, the stored ones for
// Edit. When the sheet ends, the pop-up is rebuilt with or without a result, because choosing
// "Custom Tool..." has already moved it to that line.
void IntegrationPreferencesController::showCustomToolSheet(bool merge, const MergeTool& start)
{
    auto* sheet = new EditCustomMergeToolController(start.customPath, start.customArguments, merge);
    QPointer<IntegrationPreferencesController> self(this);
    connect(sheet, &KrelSheetController::sheetEnded, this, [self, merge](KrelSheetController* ended) {
        // The signal carries the base type; the cast holds because this connection is made on the
        // sheet created above.
        auto* sheet = static_cast<EditCustomMergeToolController*>(ended);
        if (!self)
            return;
        if (sheet->outMergeTool)
            storeTool(merge, *sheet->outMergeTool);
        // A cancelled sheet leaves the previous tool selected.
        self->updateToolPopUp(merge);
    });
    sheet->showSheet(window());
}

void IntegrationPreferencesController::updateDefaultEditorPopUp(QComboBox* popUp, const QString& scheme)
{
    popUp->clear();
    const auto current = DesktopApplications::defaultHandlerFor(scheme);
    // Stays -1 when the desktop names no default, or one that is not among the handlers; the
    // placeholder "None" then shows if there are handlers to choose from.
    int selected = -1;
    for (const auto& handler : DesktopApplications::handlersFor(scheme)) {
        popUp->addItem(DesktopIcons::icon(handler.iconNames), handler.name, handler.desktopId);
        if (current && *current == handler.desktopId)
            selected = popUp->count() - 1;
    }
    // Needed for -1 as well: an empty pop-up without a placeholder selects the first line added to
    // it, which would present that program as the default.
    popUp->setCurrentIndex(selected);
    // An empty pop-up would look broken: it says why there is nothing to choose.
    popUp->setEnabled(popUp->count() > 0);
    popUp->setPlaceholderText(popUp->count() > 0 ? tr("None") : tr("No application handles these links"));
}

} // namespace krel
