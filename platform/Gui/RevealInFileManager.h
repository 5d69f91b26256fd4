#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace krel {

// Shows the paths selected in the desktop's file manager (FileManager1 "ShowItems" on the session
// bus); without one, opens the folder of the first path with the application that opens folders.
// `failed` hears why when neither can be done.
void revealInFileManager(const QStringList& paths, std::function<void(const QString& reason)> failed = {});

} // namespace krel
