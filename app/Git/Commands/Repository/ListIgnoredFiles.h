#pragma once

#include "GitValues/GitResult.h"

#include <QStringList>

namespace krel {
class GitModule;
}

// The files that ignore `patterns` would hide: tracked ones, and untracked ones too with
// `includeUntracked`. Each path once, in no particular order. Blocks while git runs.
krel::GitResult<QStringList> listIgnoredFiles(const krel::GitModule& gitModule, const QStringList& patterns,
                                              bool includeUntracked);
