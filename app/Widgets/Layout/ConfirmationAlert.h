#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace krel {

// Which button Return presses: Cancel where confirming loses what cannot be had back.
enum class AlertDefault { confirm, cancel };

// A window-modal question on `window` with the application icon: the confirming button first,
// then Cancel. `confirmed` runs only after the confirming button. The alert deletes itself.
QMessageBox* showConfirmationAlert(QWidget* window, const QString& message, const QString& informativeText,
                                   const QString& confirmTitle, std::function<void()> confirmed,
                                   AlertDefault defaultButton = AlertDefault::confirm);

} // namespace krel
