#pragma once

#include "Git/Refs/GitPoint.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/Revision.h"
#include "GitValues/Sha.h"

#include <functional>
#include <optional>

namespace krel {

class SheetHost;

// Where the branch and tag commands start when given no point: the current branch, else the
// HEAD commit; nothing in a repository without commits.
namespace StartPoint {

// The commit with its header; null for no id or a failed read (logged).
RevisionPtr readRevision(const GitModule& gitModule, const std::optional<Sha>& sha);

// `given`, else the current branch, else the HEAD commit read off the GUI thread. `then` runs
// on the GUI thread with the point, and only when there is one and the tab still shows the
// repository.
void resolve(SheetHost& host, GitPointPtr given, std::function<void(SheetHost& host, GitPointPtr point)> then);

// The commit of a revision or a reference; none for other points.
std::optional<Sha> commitOf(const GitPoint& point);

} // namespace StartPoint

} // namespace krel
