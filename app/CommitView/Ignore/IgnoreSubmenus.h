#pragma once

#include "CommitView/FileLists/FileListViewItem.h"

class QMenu;
class QWidget;

namespace krel {

class SheetHost;

// The "Ignore" and "LFS" submenus of a changed-file list's context menu, for one row: a file is
// ignored or tracked at once, patterns (all files of a folder or an extension, or a custom one)
// open their sheet filled in.
namespace IgnoreSubmenus {

QMenu* ignoreSubmenu(SheetHost& host, const FileListViewItem& item, QWidget* parent);
QMenu* lfsSubmenu(SheetHost& host, const FileListViewItem& item, bool includeLockItems, QWidget* parent);

// Ignores one file at once: its exact name goes to ".gitignore" and it leaves the index.
void ignoreFile(SheetHost& host, const QString& path);

} // namespace IgnoreSubmenus

} // namespace krel
