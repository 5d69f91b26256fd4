#pragma once

#include "Runs/Environment/ChildEnvironment.h"
#include "Runs/Output/GitResponse.h"
#include "Runs/RunOptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace krel {

// One child process run: git (the selected instance, GitRunSettings) or the program named by
// `path`. A run blocks its (worker) thread until the child has ended and never throws; failures
// come back as values:
// - a missing working directory or a program that cannot run, before anything starts;
// - `canceled` when the monitor or token stopped the run;
// - exit status 1 or more (128 + the signal number for a child a signal ended): `gitUnknownError`
//   with the kept output and the status, logged unless silent and marking the monitor failed;
//   when standard error went to a handler instead, `exitCode` with the status alone.
struct GitRequest {
    std::optional<QString> path = {};
    std::optional<QString> currentDir = {};
    QStringList command = {};
    EnvPairs env = {}; // set after the standard variables
    std::optional<QByteArray> stdinData = {};

    GitResponse run(const RunOptions& options = {}) const;
};

} // namespace krel
