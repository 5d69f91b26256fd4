#pragma once

#include <QStringList>

#include <optional>

class QDropEvent;

namespace krel {

// The local files a drag from outside carries; none for the changed-file list's own drags, for
// drags that cannot be copied, and for drags without local files.
std::optional<QStringList> draggedFilePaths(const QDropEvent& event);

} // namespace krel
