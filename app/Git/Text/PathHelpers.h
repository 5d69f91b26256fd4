#pragma once

#include <QString>

#include <optional>

namespace krel {

// Whether the path names an image the diff views show as a picture (by its extension, any case).
bool isImagePath(const QString& path);

// `path` relative to the folder `base`, after `prefix` ("/", "~/" or nothing); the full path when
// the two share no leading folder or `path` is shallower than `base`.
QString relativePath(const QString& path, const QString& base, const QString& prefix);
// A path as a person reads it: below `home` it starts with "~", anywhere else it stays whole.
QString homeAbbreviated(const QString& path, const QString& home);

} // namespace krel
