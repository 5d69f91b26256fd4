/*
 * Polls a growing file from a worker task and passes on the lines added since the last poll. The
 * file is opened once, so it must exist before start(). The loop ends only through the cancel
 * monitor, which has to be canceled before join() or destruction, or the wait goes on.
 */
#include "Runs/Output/StreamLineReader.h"
#include "Runs/Output/TailReader.h"
#include "platform/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace krel {

TailReader::~TailReader() { join(); }

void TailReader::start(std::shared_ptr<JobMonitor> cancel, std::function<void(const QString&)> fallback)
{
    // The task has its own copy of the path and shares ownership of the monitor.
    tail_.start([path = path_, cancel = std::move(cancel), fallback = std::move(fallback)] {
        tail(path, *cancel, fallback);
    });
}

void TailReader::join() { tail_.waitForDone(); }

void TailReader::tail(const QString& path, const JobMonitor& cancel,
                      const std::function<void(const QString&)>& fallback)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        logError("Cannot open " + path + ": " + QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    StreamLineReader reader(fd, 4096); // closes the file
    off_t offset = 0;
    // One last read after the cancel: the writer's final lines (often all of a short run) came
    // after the previous poll.
    for (bool last = false; !last;) {
        last = cancel.isCanceled();
        const off_t end = ::lseek(fd, 0, SEEK_END);
        // After 120 bytes were read and 40 more appended, end is 160 and reading resumes at 120.
        if (end != offset) {
            ::lseek(fd, offset, SEEK_SET);
            reader.rewind();
            while (const auto line = reader.nextLine())
                fallback(*line);
            // Taken from the descriptor, not from `end`, because the file may have grown during
            // the read.
            offset = ::lseek(fd, 0, SEEK_CUR);
        }
        if (!last)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace krel
