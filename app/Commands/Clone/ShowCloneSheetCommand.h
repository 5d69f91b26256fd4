#pragma once

#include "Accounts/List/Account.h"

#include <QString>

#include <optional>

class QWidget;

namespace krel {

// Opens the clone sheet on a window, with a repository address, folder and account to start from.
namespace ShowCloneSheetCommand {

void execute(QWidget* window, std::optional<QString> url = std::nullopt, std::optional<QString> folder = std::nullopt,
             AccountPtr account = nullptr);

} // namespace ShowCloneSheetCommand

} // namespace krel
