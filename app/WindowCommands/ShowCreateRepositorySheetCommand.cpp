/*
 * Asks for a folder, turns it into a git repository and shows the result beside the window that
 * asked. Control passes through three callbacks: the panel's choice, the git work, and the
 * handling of its result. The git work touches no window; it packs what happened into one value,
 * and the last callback turns that into an alert, an error or a new tab.
 */
#include "WindowCommands/ShowCreateRepositorySheetCommand.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Window/KrelWindowController.h"
#include "Window/WindowManager.h"
#include "WindowCommands/RepositoryFolderPanel.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>

namespace krel::ShowCreateRepositorySheetCommand {

namespace {

void refuseNewRepository(KrelWindowController* window, const QString& reason)
{
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Cannot create new git repository"),
                                  QMessageBox::NoButton, window);
    alert->setObjectName(QStringLiteral("createRepositoryAlert"));
    alert->setInformativeText(reason);
    alert->addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

// Carries the git work's result to the window. A set refusal means init was never run, and the
// default outcome then says nothing, so the refusal has to be tested first. The module stays null
// unless both init and the following open succeeded.
struct CreatedRepository {
    std::optional<QString> refusal;
    CommandSupport::Outcome outcome = std::monostate();
    GitModulePtr module = {};
};

} // namespace

void execute(KrelWindowController* window)
{
    if (!window)
        return;
    // The tab can be closed while the panel is open or git is working, so each callback checks
    // this pointer before using it.
    QPointer<KrelWindowController> target(window);
    const QString start = RepositoryList::shared().startFolder();
    RepositoryFolderPanel::open(window, QStringLiteral("createRepositoryPanel"), [target, start](const QString& folder) {
        // Compared as the panel and the list spell them, trailing separators aside.
        if (QDir::cleanPath(folder) == QDir::cleanPath(start)) {
            // cleanPath drops the trailing separator, so a choice of "/home/u/src/" still matches
            // a start folder of "/home/u/src" and is refused.
            if (target)
                refuseNewRepository(target, QStringLiteral("It's not a good idea to make your source folder a "
                                                           "repository. Please create a subfolder instead."));
            return;
        }
        CommandSupport::runInOrder<CreatedRepository>(
            [folder] {
                // Checked before init, since git init also succeeds on an existing repository and
                // would hide that nothing new was made.
                if (git::repository::directoryKind(folder) != GitDirectoryKind::none)
                    return CreatedRepository{QStringLiteral("The selected path is already a git repository. Please "
                                                            "select another folder.")};
                CreatedRepository created{std::nullopt, git::repository::init(folder), nullptr};
                if (created.outcome.ok())
                    if (const auto opened = git::repository::open(folder); opened.ok())
                        created.module = opened.value();
                return created;
            },
            [target](CreatedRepository created) {
                if (!target)
                    return;
                if (created.refusal)
                    refuseNewRepository(target, *created.refusal);
                else if (!created.outcome.ok())
                    target->showError(created.outcome.error());
                else if (created.module && target->windowManager())
                    // In the window it was asked from; a tab of its own, so the repository shown now stays.
                    target->windowManager()->showRepositoryNear(target, created.module);
            });
    });
}

} // namespace krel::ShowCreateRepositorySheetCommand
