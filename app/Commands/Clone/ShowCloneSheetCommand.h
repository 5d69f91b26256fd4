#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace krel {

// Opens the clone sheet on a window, with a repository address and folder to start from.
class ShowCloneSheetCommand {
public:
    void execute(QWidget* window, std::optional<QString> url = std::nullopt,
                 std::optional<QString> folder = std::nullopt) const;
};

} // namespace krel
