#pragma once

#include <QStringList>

namespace krel::git::log {

// "log" of the newest 10,000 commits of HEAD, every branch and tag with their parents: the read
// the benchmark times against the core's walk.
QStringList graphArguments(bool topoOrder);

} // namespace krel::git::log
