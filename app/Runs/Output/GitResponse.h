#pragma once

#include "GitValues/GitResult.h"

#include <QByteArray>
#include <QString>

namespace krel {

// What a run kept of its child's output (see StreamOutput).
struct GitOutput {
    QString stdoutText;
    QString stderrText;
    QByteArray stdoutData; // standard output kept as bytes
};

using GitResponse = GitResult<GitOutput>;

} // namespace krel
