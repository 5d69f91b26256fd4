#pragma once

#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::loss {

// What putting the conflicted files back throws away: the text of every conflicted file, and
// the newest stash, if any, that still holds every file's other side ("stash@{0}").
struct PutBackLoss {
    QStringList files;
    std::optional<QString> stillInStash;
};
// Asks git now; runs git: not on the GUI thread.
GitResult<PutBackLoss> ofPuttingBack(const GitModule& gitModule);

} // namespace krel::git::loss
