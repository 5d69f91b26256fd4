#pragma once

#include "GitValues/Sha.h"
#include "GitValues/UserIdentity.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace krel {

// What an interactive rebase does with one commit.
enum class InteractiveRebaseCommand { pick, reword, edit, squash, fixup, drop };

// How a commit takes part in a group of squashed commits.
enum class SquashType { none, start, middle, through, target };

// One commit of an interactive rebase's list.
struct TodoListItem {
    InteractiveRebaseCommand command = InteractiveRebaseCommand::pick;
    Sha sha = {};
    QString originalMessage = {};
    UserIdentity author = {};
    QDateTime authorDate = {};
    std::optional<QString> groupMessage = {};
    std::optional<QString> customMessage = {};
    SquashType squashType = SquashType::none;
    // "-C" or "-c" when the fixup takes this commit's message (an "amend!" commit), as git wrote it.
    QString fixupFlag = {};
    // git's own lines between this commit and the next (update-ref, exec, break), kept as written.
    QStringList followingLines = {};
};

} // namespace krel
