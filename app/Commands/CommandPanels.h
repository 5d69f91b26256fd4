#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace krel {

// The file panels the commands ask the user with; tests answer in their place.
struct CommandPanels {
    struct Request {
        QString title;
        QString folder;
        QString name; // the suggested file name of a save panel
    };
    // Called once, on the GUI thread, with the chosen path or nothing for Cancel.
    using Answer = std::function<void(std::optional<QString> path)>;
    using Panel = std::function<void(QWidget* parent, const Request& request, Answer answer)>;

    // Where to save a file; the panel may create folders.
    static Panel save;
    // One existing file to open.
    static Panel openFile;
};

} // namespace krel
