#pragma once

#include <QString>

namespace krel {

class SheetHost;

// The sheet that adds a pattern to an ignore file, starting from a proposed pattern; the whole
// repository is read again afterwards, also after Cancel.
namespace AddGitIgnorePattern {

void execute(SheetHost& host, const QString& pattern);

} // namespace AddGitIgnorePattern

} // namespace krel
