#pragma once

#include <QByteArray>
#include <QString>

namespace krel {

// Writes `bytes` to `path` through a temporary file renamed into place, so a reader sees the old
// content or the new one, never a part. On failure `error` says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

} // namespace krel
