#include "RevisionDetails/RevisionFileMenu.h"

#include "Commands/Files/OpenFileInSystemEditor.h"
#include "Commands/Lfs/LfsInit.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Commands/Custom/CustomCommandMenuItems.h"
#include "Git/Text/PathHelpers.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QMenu>

#include <map>

namespace krel {

namespace {

std::map<RevisionFileAction, RevisionFileHandler>& handlers()
{
    static std::map<RevisionFileAction, RevisionFileHandler> map;
    return map;
}

QAction* addItem(QMenu* menu, const QString& title, RevisionFileAction action, const RevisionFileContext& context,
                 bool applicable = true, const QKeySequence& key = {})
{
    const auto found = handlers().find(action);
    const bool available = found != handlers().end() && found->second;
    RevisionFileHandler handler = available ? found->second : RevisionFileHandler();
    QAction* item = makeMenuItem(title, applicable && available, key, [handler, context] { handler(context); }, menu);
    menu->addAction(item);
    return item;
}

} // namespace

void setRevisionFileHandler(RevisionFileAction action, RevisionFileHandler handler)
{
    handlers()[action] = std::move(handler);
}

void fillRevisionFileMenu(QMenu* menu, const RevisionFileContext& context)
{
    using Action = RevisionFileAction;
    const ChangedFile& file = context.file;
    const bool submodule = file.isSubmodule();
    if (submodule) {
        addItem(menu, QObject::tr("Open Submodule in New Tab"), Action::openSubmodule, context);
        menu->addSeparator();
    }
    shared<OpenFileInSystemEditor>().addMenuItems(menu, context.repositoryController, file);
    if (context.repositoryController && context.repositoryController->document()->gitModule())
        addItem(menu, QObject::tr("Show in File Manager"), Action::showInFileManager, context);
    menu->addSeparator();
    QMenu* reset = menu->addMenu(QObject::tr("Reset File To"));
    addItem(reset, QObject::tr("State At Commit…"), Action::resetToCommit, context);
    addItem(reset, QObject::tr("State Before Commit…"), Action::resetBeforeCommit, context);
    menu->addSeparator();
    if (!submodule) {
        const bool blameable = file.changeType() != ChangedFile::ChangeType::added &&
                               file.changeType() != ChangedFile::ChangeType::deleted && !isImagePath(file.path());
        addItem(menu, QObject::tr("Blame/Timeline…"), Action::blame, context, blameable);
    }
    addItem(menu, QObject::tr("History…"), Action::history, context);
    menu->addSeparator();
    if (!submodule)
        addItem(menu, QObject::tr("Save as…"), Action::saveAs, context);
    addItem(menu, QObject::tr("Show in File Tree"), Action::showInFileTree, context);
    shared<LfsInit>().addMenuItems(menu, context.repositoryController, file);
    if (context.repositoryController && context.repositoryController->document()->gitModule())
        CustomCommandMenuItems::addSection(menu, context.repositoryController, CustomCommand::Target::file,
                              CustomCommandEnvironment(context.repositoryController->document()->gitModule(),
                                                       {CustomCommandEnvironment::Parameter::repositoryFile(
                                                           file.path(), context.sha)}));
    menu->addSeparator();
    addItem(menu, QObject::tr("Copy Path"), Action::copyPath, context, true, QKeySequence(Qt::CTRL | Qt::Key_C));
    makeAlternate(addItem(menu, QObject::tr("Copy Full Path"), Action::copyFullPath, context, true,
                          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)));
    enableAlternates(menu);
}

} // namespace krel
