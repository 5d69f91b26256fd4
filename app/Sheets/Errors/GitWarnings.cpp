/*
 * Shows a finished step's warnings together in one message box, one per line, and returns without
 * waiting for the user to answer.
 */
#include "Sheets/Errors/GitWarnings.h"

#include "Widgets/Layout/AboveOpenSheets.h"

#include <QMessageBox>

namespace krel::GitWarnings {

void show(QWidget* parent, const QString& stepName, const QString& repository, const QStringList& warnings)
{
    if (warnings.isEmpty() || !parent)
        return;
    auto* alert = new QMessageBox(QMessageBox::Warning, stepName, stepName + QObject::tr(" finished with warnings"),
                                  QMessageBox::Ok, aboveOpenSheets(parent->window()));
    alert->setObjectName(QStringLiteral("gitWarnings"));
    const QString asker = repository.isEmpty() ? QString() : QObject::tr("Repository \u201c%1\u201d").arg(repository) + "\n\n";
    alert->setInformativeText(asker + warnings.join('\n'));
    // open() returns at once and no pointer to the alert is kept here, so it has to delete itself
    // when closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

} // namespace krel::GitWarnings
