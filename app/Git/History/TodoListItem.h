#pragma once

#include "GitValues/Sha.h"
#include "GitValues/UserIdentity.h"

#include <QDateTime>
#include <QString>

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
};

} // namespace krel
