/*
 * Writes the two counts as arrows, behind first, leaving out a side that is zero.
 */
#include "Git/Remotes/UpstreamStatus.h"

namespace krel {

QString UpstreamStatus::description() const
{
    if (behind == -1)
        return {};
    QString text;
    if (behind >= 1)
        text += QString::number(behind) + u'↓';
    if (ahead >= 1)
        text += QString::number(ahead) + u'↑';
    return text;
}

} // namespace krel
