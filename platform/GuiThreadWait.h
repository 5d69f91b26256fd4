#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace krel {

// Times a wait on a child process or the disk and, when it happened on the GUI thread and took
// longer than a frame, logs it as the fault it is: the windows could neither paint nor take
// input meanwhile. Off the GUI thread it costs one comparison.
class GuiThreadWait {
public:
    // `describe` names what was waited for; asked only when the wait is logged or observed.
    GuiThreadWait(const char* kind, std::function<QString()> describe);
    GuiThreadWait(const GuiThreadWait&) = delete;
    ~GuiThreadWait();

    // A read or write of repository files that can be large or slow, named by `what`.
    static GuiThreadWait onDisk(QString what);

    static constexpr std::chrono::milliseconds frame{16};

    // Told of every GUI-thread wait, however short, with its kind and description: how long one
    // takes depends on the machine's load, whether it happens at all only on the code. Set once,
    // before the GUI thread waits; the interface tests fail a case on any.
    using Observer = std::function<void(const QString& kind, const QString& what)>;
    static void setObserver(Observer observer);

private:
    using Clock = std::chrono::steady_clock;
    const char* kind_;
    std::function<QString()> describe_;
    bool onGuiThread_;
    Clock::time_point start_;
};

} // namespace krel
