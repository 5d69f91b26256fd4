#pragma once

#include <QString>

#include <functional>

class QDialog;
class QMessageBox;
class QPushButton;
class QWidget;

namespace krel {

class KrelSheetController;

// Every step that destroys work or trusts a peer asks through here: the question names what is lost
// or trusted, and Return, Space and Escape land on the safe answer until the user moves to the other.
namespace Confirmation {

// A window-modal alert on `parent`: `confirmTitle` first, then Cancel, the safe answer.
// `onConfirm` runs only when `confirmTitle` is chosen.
QMessageBox* ask(QWidget* parent, const QString& objectName, const QString& message, const QString& details,
                 const QString& confirmTitle, std::function<void()> onConfirm);

// A sheet whose Submit destroys work or trusts a peer: its Cancel is the safe answer.
void guard(KrelSheetController& sheet);

// "Do you want to remove the <kind> '<name>'<whence>?": a removal names what it removes; an
// empty name reads "the selected <kind>".
QString removalQuestion(const QString& kind, const QString& name, const QString& whence = {});

// The safe answer of a dialog that asks through here; null for any other dialog.
QPushButton* safeAnswer(const QWidget* dialog);

} // namespace Confirmation

} // namespace krel
