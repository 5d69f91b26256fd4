/*
 * Joins the leading paths and counts the rest: 12 paths with 10 shown end in " and 2 more".
 */
#include "Git/Text/NamedPaths.h"

namespace krel {

QString namedPaths(const QStringList& paths, qsizetype shown)
{
    QString list = paths.mid(0, shown).join(QStringLiteral(", "));
    if (paths.size() > shown)
        list += QStringLiteral(" and %1 more").arg(paths.size() - shown);
    return list;
}

} // namespace krel
