/*
 * Pairs the payload of each kind of run with its error type: git runs fail with GitResponseError,
 * program runs with ProcessError.
 */
#pragma once

#include "Models/GitResponseError.h"
#include "Models/ProcessError.h"
#include "Models/RunResponse.h"
#include "Models/GitStreamReader.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace krel {

struct GitOutput {
    QString stdoutText;
    QString stderrText;
};

struct GitDataOutput {
    QByteArray stdoutData;
    QString stderrText;
};

// Success without data: the streaming handlers have already received the lines by then.
struct NoPayload {};

using GitResponse = RunResponse<GitOutput, GitResponseError>;
using GitDataResponse = RunResponse<GitDataOutput, GitResponseError>;
using GitStreamReaderResponse = RunResponse<std::shared_ptr<GitStreamReader>, GitResponseError>;
using ShellStringResponse = RunResponse<GitOutput, ProcessError>;
using ExecuteWithCallbackResponse = RunResponse<NoPayload, GitResponseError>;

} // namespace krel
