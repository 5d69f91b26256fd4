#include "Git/Commands/WorkingDirectory/StageProcessOutputHandler.h"

namespace krel {

namespace {

// git reports a new or changed file with "add", a deleted one with "remove".
const QLatin1String reportPrefixes[] = {QLatin1String("add '"), QLatin1String("remove '")};
// No name is longer; a longer piece is a report of a file not in the list.
constexpr qsizetype longestName = 4096;

} // namespace

StageProcessOutputHandler::StageProcessOutputHandler(std::shared_ptr<JobMonitor> monitor,
                                                     const QStringList& paths)
    : output_(std::move(monitor))
    , files_(paths.cbegin(), paths.cend())
{
    totalFiles_ = files_.size();
}

void StageProcessOutputHandler::handleStdout(const QString& line)
{
    output_.handleStdout(line);
    qsizetype done = -1;
    {
        std::lock_guard lock(mutex_);
        bool counted = false;
        if (!pending_.isEmpty()) {
            counted = count(pending_ + line);
            pending_ = counted || pending_.size() > longestName ? QString() : pending_ + line;
        }
        for (const QLatin1String prefix : reportPrefixes) {
            if (counted || !line.startsWith(prefix))
                continue;
            counted = count(line.mid(prefix.size()));
            pending_ = counted ? QString() : line.mid(prefix.size());
        }
        if (counted)
            done = totalFiles_ - files_.size();
    }
    if (done >= 0)
        output_.monitor()->update(double(done) / double(totalFiles_) * 100.0,
                                  QStringLiteral("Staging %1/%2…").arg(done).arg(totalFiles_),
                                  JobMonitorState::inProgress);
}

bool StageProcessOutputHandler::count(const QString& text)
{
    // Only the line end is git's: blanks at either end belong to the name.
    QStringView name(text);
    if (name.endsWith(u'\n'))
        name.chop(1);
    if (!name.endsWith(u'\''))
        return false;
    name.chop(1);
    return files_.remove(name.toString());
}

} // namespace krel
