#pragma once

#include "Models/GitRequest.h"

#include <QStringList>

class GitModule;

// git with `arguments` in the module's work tree, the selected git and no extra environment.
krel::GitResponse runInModule(const GitModule& gitModule, QStringList arguments, const krel::RunOptions& options = {});

// git's answer to a revision that does not exist, such as the parent of a root commit.
bool isUnknownRevision(const krel::ResultError& error);
