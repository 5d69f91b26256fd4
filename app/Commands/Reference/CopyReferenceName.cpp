/*
 * Joins the names of the references with line breaks and replaces the clipboard's text; an empty
 * list gives empty text.
 */
#include "Commands/Reference/CopyReferenceName.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

namespace krel::CopyReferenceName {

void execute(const QList<ReferencePtr>& references)
{
    QStringList names;
    for (const ReferencePtr& reference : references)
        names << reference->name();
    QGuiApplication::clipboard()->setText(names.join(u'\n'));
}

} // namespace krel::CopyReferenceName
