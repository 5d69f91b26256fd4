#include "Commands/Files/ResetFileToStateAtRevision.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Revision/Files/ResetFilesAtRevision.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Sheets/LossConfirmation.h"

#include <QMenu>

namespace krel {

namespace {

QString question(const QString& revision, size_t count)
{
    const bool before = revision.endsWith(u'~');
    if (count == 1)
        return before ? QStringLiteral("Do you want to reset the file to the state it was before the commit?")
                      : QStringLiteral("Do you want to reset the file to the state it is at the commit?");
    const QString files = "Do you want to reset " + QString::number(count) + " files to the state ";
    return files + (before ? QStringLiteral("they were before the commit?") : QStringLiteral("they are at the commit?"));
}

} // namespace

void ResetFileToStateAtRevision::addMenuItems(QMenu* menu, RepositoryController* controller, const Sha& sha,
                                              const ChangedFile& file) const
{
    if (!menu)
        return;
    QMenu* submenu = menu->addMenu(QObject::tr("Reset File To"));
    QPointer<RepositoryController> target(controller);
    const QString id = sha.hexString();
    for (const auto& [title, revision] : {std::pair{QObject::tr("State At Commit…"), id},
                                          std::pair{QObject::tr("State Before Commit…"), id + u'~'}}) {
        submenu->addAction(title, menu, [target, file, revision] {
            if (target)
                shared<ResetFileToStateAtRevision>().execute(target, {file}, revision);
        });
    }
}

void ResetFileToStateAtRevision::execute(RepositoryController* controller, const std::vector<ChangedFile>& files,
                                         const QString& revision, QWidget* window) const
{
    if (!controller || !controller->document()->gitModule() || files.empty())
        return;
    QPointer<RepositoryController> target(controller);
    LossConfirmation::ask(
        window ? window : CommandSupport::tabOf(controller), QStringLiteral("resetFilesAlert"), question(revision, files.size()),
        QObject::tr("The current changes will be discarded."),
        files.size() == 1 ? QObject::tr("Reset File") : QObject::tr("Reset Files"), [target, files, revision] {
            if (!target)
                return;
            CommandSupport::runGitInOrder(
                target,
                [module = target->document()->gitModule(), files, revision] {
                    return git::revisions::resetFiles(*module, files, revision);
                },
                Subdomain::all, CommandSupport::dataFirstWhileListShown(target));
        });
}

} // namespace krel
