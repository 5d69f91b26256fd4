#pragma once

#include "Runs/GitResponse.h"

#include <QString>

// A diff run's text. git diff reports differences with exit status 1 and nothing on standard
// error (always with --no-index); every other failure is a failure, never "no changes".
class DiffOutput {
public:
    static krel::GitResult<QString> text(const krel::GitResponse& response);
};
