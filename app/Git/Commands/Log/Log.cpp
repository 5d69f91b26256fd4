#include "Git/Commands/Log/Log.h"

namespace krel::git::log {

QStringList graphArguments(bool topoOrder)
{
    return {QStringLiteral("log"),
            QStringLiteral("HEAD"),
            QStringLiteral("--branches"),
            QStringLiteral("--remotes"),
            QStringLiteral("--tags"),
            QStringLiteral("--max-count=10000"),
            QStringLiteral("--no-show-signature"),
            topoOrder ? QStringLiteral("--topo-order") : QStringLiteral("--date-order"),
            QStringLiteral("--pretty=format:%H%P"),
            QStringLiteral("--")};
}

} // namespace krel::git::log
