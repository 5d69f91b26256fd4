#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace krel {

class WindowManager;

// A request of the shell launcher: its working directory, then its arguments, in one text.
// Opens the repository it names and shows the view asked for.
class KrelCliRequest {
public:
    static inline const QString workingDirectorySeparator = QStringLiteral("#!_sep_w!#");
    static inline const QString argumentSeparator = QStringLiteral("#!_sep_!#");
    static inline const QString requestHandled = QStringLiteral("handled");

    // Gets why the repository could not be opened; empty when it opened (or nothing was asked).
    using Answer = std::function<void(const QString& failure)>;

    // From any thread: the work is queued on the GUI thread, and so is the answer.
    static void execute(WindowManager& windows, const QString& request, Answer answer = {});
    // On the GUI thread; anything but a working directory and an argument list is ignored.
    static void handle(WindowManager& windows, const QStringList& pieces, Answer answer = {});
};

} // namespace krel
