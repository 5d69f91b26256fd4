#pragma once

#include "Runs/Output/GitResponse.h"

#include <QString>

namespace krel {

// A diff run's text. git diff reports differences with exit status 1 and nothing on standard
// error (always with --no-index); every other failure is a failure, never "no changes".
class DiffOutput {
public:
    static GitResult<QString> text(const GitResponse& response);
};

} // namespace krel
