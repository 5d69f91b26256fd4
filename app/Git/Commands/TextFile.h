#pragma once

#include <QString>

// Writes `text` as UTF-8 to `path` through a temporary file renamed into place, so a reader sees
// the old content or the new one, never a part. On failure `error` says why.
bool writeTextFileAtomically(const QString& path, const QString& text, QString* error);
