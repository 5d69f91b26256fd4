#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>

// The push of a ready refspec list: "pushing…", git's output streamed into the monitor, on
// success the given message ("everything is up to date" when git had nothing to send) and "push
// failed" on any failure.
struct PushRun {
    // What a refused push carries for the error sheet.
    enum class Failure { errorOutput, wholeOutput };

    QString successMessage;
    Failure failure = Failure::errorOutput;

    krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QStringList& arguments,
                                            const std::shared_ptr<krel::JobMonitor>& monitor) const;
};
