#pragma once

#include "Runs/Output/GitResponse.h"

#include <QByteArray>
#include <QString>

namespace krel {

// A diff run's output. git diff reports differences with exit status 1 (always with --no-index),
// with the diff printed and at most warnings, such as those of core.autocrlf, on standard error;
// every other failure is a failure, never "no changes".
class DiffOutput {
public:
    static GitResult<QString> text(const GitResponse& response);
    // The same for a run that kept its standard output as bytes.
    static GitResult<QByteArray> bytes(const GitResponse& response);
};

} // namespace krel
