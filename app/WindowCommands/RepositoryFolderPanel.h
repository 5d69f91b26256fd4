#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace krel {

// The folder panel of the open and create commands: window-modal, folders only, one at a
// time, starting in the first source folder (else the home folder). `chosen` runs on OK only.
namespace RepositoryFolderPanel {

void open(QWidget* window, const QString& objectName, std::function<void(const QString& folder)> chosen);

} // namespace RepositoryFolderPanel

} // namespace krel
