#include "Sheets/Errors/GitWarnings.h"

#include "Widgets/Layout/AboveOpenSheets.h"

#include <QMessageBox>

namespace krel::GitWarnings {

void show(QWidget* parent, const QString& stepName, const QStringList& warnings)
{
    if (warnings.isEmpty() || !parent)
        return;
    auto* alert = new QMessageBox(QMessageBox::Warning, stepName, stepName + QObject::tr(" finished with warnings"),
                                  QMessageBox::Ok, aboveOpenSheets(parent->window()));
    alert->setObjectName(QStringLiteral("gitWarnings"));
    alert->setInformativeText(warnings.join('\n'));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

} // namespace krel::GitWarnings
