#include "Commands/Remote/RemoveRemote.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Remotes/Remotes.h"

#include <QMessageBox>
#include <QPushButton>

namespace krel {

namespace {

constexpr Subdomain remoteRemovalChanges{Subdomain::remotes, Subdomain::revisions, Subdomain::references};

} // namespace

void RemoveRemote::execute(RepositoryController* controller, RemotePtr remote) const
{
    QWidget* tab = CommandSupport::tabOf(controller);
    if (!controller || !controller->document()->gitModule() || !remote || !tab)
        return;
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(),
                                  "Are you sure you want to delete reference to remote '" + remote->name() + "'?",
                                  QMessageBox::NoButton, tab);
    alert->setObjectName(QStringLiteral("removeRemoteAlert"));
    alert->setInformativeText("Do you want to delete '" + remote->name() + "'?");
    QPushButton* remove = alert->addButton(QObject::tr("Delete"), QMessageBox::AcceptRole);
    alert->addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(remove);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<RepositoryController> target(controller);
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, remove, target, remote] {
        if (alert->clickedButton() != remove || !target)
            return;
        CommandSupport::runGitInOrder(
            target, [module = target->document()->gitModule(), remote] { return git::remotes::remove(*module, *remote); },
            remoteRemovalChanges,
            CommandSupport::always(true));
    });
    alert->open();
}

} // namespace krel
