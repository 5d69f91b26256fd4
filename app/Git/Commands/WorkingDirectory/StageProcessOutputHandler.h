#pragma once

#include "Runs/Output/ProcessOutputHandler.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace krel {

// The output of a verbose "git add": every line goes to the monitor and is kept, and each file
// git reports moves the count "Staging done/total…" on.
class StageProcessOutputHandler {
public:
    StageProcessOutputHandler(std::shared_ptr<JobMonitor> monitor, const QStringList& paths);

    void handleStdout(const QString& line);
    void handleStderr(const QString& line) { output_.handleStderr(line); }

    ProcessOutputHandler& output() { return output_; }
    qsizetype totalFiles() const { return totalFiles_; }

private:
    // Whether `text` (what follows "add '") names a file still waiting, which is then counted.
    bool count(const QString& text);

    ProcessOutputHandler output_;
    qsizetype totalFiles_;
    std::mutex mutex_;
    QSet<QString> files_;
    // git prints names as they are, so a name holding a line break arrives in pieces.
    QString pending_;
};

} // namespace krel
