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
    // `describe` names what was waited for; asked only when the wait is logged.
    GuiThreadWait(const char* kind, std::function<QString()> describe);
    GuiThreadWait(const GuiThreadWait&) = delete;
    ~GuiThreadWait();

    static constexpr std::chrono::milliseconds frame{16};

private:
    using Clock = std::chrono::steady_clock;
    const char* kind_;
    std::function<QString()> describe_;
    bool onGuiThread_;
    Clock::time_point start_;
};

} // namespace krel
