#include "Sheets/Errors/GitWarnings.h"

#include <QMessageBox>

namespace krel::GitWarnings {

QStringList in(const QString& gitOutput)
{
    QStringList warnings;
    for (const QString& line : gitOutput.split('\n'))
        if (line.trimmed().startsWith(QLatin1String("warning: ")))
            warnings << line.trimmed();
    return warnings;
}

void show(QWidget* parent, const QString& stepName, const QString& gitOutput)
{
    const QStringList warnings = in(gitOutput);
    if (warnings.isEmpty() || !parent)
        return;
    auto* alert = new QMessageBox(QMessageBox::Warning, stepName, stepName + QObject::tr(" finished with warnings"),
                                  QMessageBox::Ok, parent->window());
    alert->setObjectName(QStringLiteral("gitWarnings"));
    alert->setInformativeText(warnings.join('\n'));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

} // namespace krel::GitWarnings
