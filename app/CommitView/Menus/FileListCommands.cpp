/*
 * Carries out the file lists' requests that are not about staging, and builds the settings menu
 * whose items call back into the toggles here. Hiding untracked files is a saved repository
 * setting, while showing ignored files is a state of the document; each toggle adjusts the other
 * so that the two are not left on together. Both toggles then end in the same refresh and label
 * update. The functions return without effect when there is no controller or repository, or
 * nothing to act on.
 */
#include "CommitView/Menus/FileListCommands.h"

#include "Appearance/Theme.h"
#include "Commands/CommandSupport.h"
#include "Commands/Files/DiscardChangedFiles.h"
#include "Commands/Files/OpenFileInEditor.h"
#include "Commands/Tools/OpenExternalDiff.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QMenu>

namespace krel {

namespace FileListCommands {

namespace {

QAction* checkItem(QMenu* menu, const QString& title, bool checked, std::function<void()> action)
{
    QAction* item = makeMenuItem(title, true, {}, std::move(action), menu);
    item->setCheckable(true);
    item->setChecked(checked);
    menu->addAction(item);
    return item;
}

// Written at once; a failed write is logged by the settings and the value stays in effect.
void refreshAfterToggle(RepositoryController* controller, StageFileViewController& lists)
{
    // Both callers have already checked the controller and its module. The label below reads the
    // two values afresh, so this must run after the toggles have changed them.
    CommandSupport::refresh(CommandSupport::hostOf(controller), Subdomain::workingCopy, RefreshSelection::keep(),
                            false);
    lists.updateUnstagedStatusLabel(
        controller->document()->gitModule()->settings().values().hideUntrackedFiles, controller->document()->showIgnoredFiles());
}

} // namespace

void updateSettingsMenu(RepositoryController* controller, StageFileViewController& lists, QMenu* menu)
{
    // Clearing comes before the check, so without a repository the menu is left empty and keeps no
    // items of an earlier one.
    menu->clear();
    if (!controller || !controller->document()->gitModule())
        return;
    const QString layout = UserDefaults::standard().value(PreferenceKey::fileListLayout).value_or(QString());
    const std::pair<QString, QString> layouts[] = {
        {QStringLiteral("tree"), QObject::tr("View as Tree")},
        {QStringLiteral("list"), QObject::tr("View as List")},
        {QStringLiteral("combinedList"), QObject::tr("View as Combined List")},
    };
    // An unset or unrecognized layout counts as the tree, so exactly one of the three items is
    // checked: "list" checks the second, an empty value the first.
    const bool known = layout == QLatin1String("list") || layout == QLatin1String("combinedList");
    for (const auto& [value, title] : layouts)
        checkItem(menu, title, known ? layout == value : value == QLatin1String("tree"), [value = value] {
            UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>(value));
        });
    menu->addSeparator();
    // The items can be chosen after the tab or the lists are gone, so they hold guarded pointers.
    // The lists are tested in the lambdas because they are dereferenced there; a null controller
    // is caught by the toggles themselves.
    QPointer<RepositoryController> target(controller);
    QPointer<StageFileViewController> shown(&lists);
    checkItem(menu, QObject::tr("Hide Untracked Files"),
              controller->document()->gitModule()->settings().values().hideUntrackedFiles, [target, shown] {
                  if (shown)
                      toggleHideUntrackedFiles(target, *shown);
              });
    checkItem(menu, QObject::tr("Show Ignored Files"), controller->document()->showIgnoredFiles(), [target, shown] {
        if (shown)
            toggleShowIgnoredFiles(target, *shown);
    });
}

void toggleHideUntrackedFiles(RepositoryController* controller, StageFileViewController& lists)
{
    if (!controller || !controller->document()->gitModule())
        return;
    GitModule& module = *controller->document()->gitModule();
    bool hidden = false;
    // The new value is brought out through `hidden`: going from false to true leaves it true, and
    // the ignored files are then switched off below.
    module.settings().modify([&hidden](RepositorySettings::Values& values) {
        values.hideUntrackedFiles = !values.hideUntrackedFiles;
        hidden = values.hideUntrackedFiles;
    });
    RepositorySettings::save(module);
    // Ignored files are shown only along with untracked ones, so hiding the latter ends showing
    // the former. Showing untracked files again does not bring the ignored ones back.
    if (hidden)
        controller->document()->setShowIgnoredFiles(false);
    refreshAfterToggle(controller, lists);
}

void toggleShowIgnoredFiles(RepositoryController* controller, StageFileViewController& lists)
{
    if (!controller || !controller->document()->gitModule())
        return;
    // The document's flag flips first, and the test below reads the new value. Switching it off
    // leaves the untracked setting as it is.
    controller->document()->setShowIgnoredFiles(!controller->document()->showIgnoredFiles());
    // Ignored files come with the untracked ones.
    if (controller->document()->showIgnoredFiles()) {
        GitModule& module = *controller->document()->gitModule();
        module.settings().modify([](RepositorySettings::Values& values) { values.hideUntrackedFiles = false; });
        RepositorySettings::save(module);
    }
    refreshAfterToggle(controller, lists);
}

void openWithDefaultApplication(RepositoryController* controller, const std::vector<const FileListViewItem*>& items)
{
    if (items.empty() || !controller || !controller->document()->gitModule())
        return;
    // Item paths are relative to the work tree: "src/a.cpp" in "/repo" opens "/repo/src/a.cpp".
    const QString path = QDir(controller->document()->gitModule()->workTree()).filePath(items.front()->path());
    OpenFileInEditor::launchDefault(&CommandSupport::hostOf(controller), path);
}

bool canOpenInExternalDiffTool(const FileListViewItem& item)
{
    // A folder is turned away before its changed file is asked for.
    if (item.isDirectory())
        return false;
    return OpenExternalDiff::hasTwoVersions(item.changedFile())
           && item.changedFile().changeType() != ChangedFile::ChangeType::unmerged;
}

void openInExternalDiffTool(RepositoryController* controller, const FileListViewItem& item, bool amending)
{
    // The check is repeated here although the menu item is disabled by the same rule, since the
    // context menu passes whichever row is the clicked one when the item is chosen.
    if (!canOpenInExternalDiffTool(item) || !controller || !controller->document()->gitModule())
        return;
    OpenExternalDiff::execute(CommandSupport::hostOf(controller),
                              ExternalDiffTarget{ExternalDiffTarget::Kind::workingDirectory, item.changedFile(),
                                                 QString(), std::nullopt, amending});
}

void discard(StagingSlot* slot, RepositoryController* controller, const std::vector<ChangedFile>& files)
{
    // With no files there is nothing to confirm, so the command is not started.
    if (files.empty())
        return;
    DiscardChangedFiles::execute(slot, CommandSupport::hostOf(controller), files);
}

} // namespace FileListCommands

} // namespace krel
