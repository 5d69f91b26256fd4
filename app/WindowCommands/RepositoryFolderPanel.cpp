/*
 * Shows a folder dialog without blocking the caller and passes the picked folder to a callback
 * once the dialog finishes.
 */
#include "WindowCommands/RepositoryFolderPanel.h"

#include "Git/RepositoryList/RepositoryList.h"

#include "Widgets/Accessibility/AccessibleRoles.h"

#include <QFileDialog>

namespace krel::RepositoryFolderPanel {

void open(QWidget* window, const QString& objectName, std::function<void(const QString& folder)> chosen)
{
    auto* panel = new QFileDialog(window, QString(), RepositoryList::shared().startFolder());
    panel->setObjectName(objectName);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The panel is also the connection's context, so the moved-in callback lives no longer than
    // the panel, which deletes itself on close.
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, chosen = std::move(chosen)](int answer) {
        const QStringList folders = panel->selectedFiles();
        if (answer == QDialog::Accepted && !folders.isEmpty())
            chosen(folders.front());
    });
    panel->open();
    accessibility::namePanelPopUps(panel);
}

} // namespace krel::RepositoryFolderPanel
