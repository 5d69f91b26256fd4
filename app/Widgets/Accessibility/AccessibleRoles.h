#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QFileDialog;
class QWidget;

namespace krel::accessibility {

// Teaches assistive tools what Qt tells them wrong: a control's actions that leave its window
// without the keys (see ForwardingAccessible.h), windows of our own that Qt would announce as
// "filler", checkable buttons that switch pages, which it announces as check boxes, and pop-ups,
// which it names by their value instead of their label; the change of a tooltip read as a
// description; and what its tree leaves out (see AccessibleReach.h). Called once the application object
// exists, as the newest answer is asked first; safe to call more than once.
void installRoles();

// Installs the factory of a class's own interface beneath the answers above, which stand in front
// of it as of Qt's.
void installFactoryBeneathRoles(QAccessible::InterfaceFactory factory);

// What a button's interface answers for `kind`: its own `text`, else, for the name, the button's
// label without its mnemonic.
QString namedByLabel(QString text, QAccessible::Text kind, const QAbstractButton& button);

// A button labelled with a sign alone ("+", "−", "✕", "…"): `name` is what a reader says of it
// and what its tooltip shows.
void nameSignButton(QAbstractButton* button, const QString& name);

// A checkable button that switches what a pane shows: read as a tab, and pressed as one.
void markAsTab(QAbstractButton* button);

// Has `text` read out now, without moving the focus: a validation message, a state that changed,
// the result of a step. It becomes the description of the focused control (or of `source` when
// the focus lies elsewhere), which a screen reader reads with it; that control is answered. A
// `source` not shown (a tab in the background) only keeps the text as its own description.
QWidget* announce(QWidget* source, const QString& text);

// Runs `disable`, which turns off controls of `region`; when the keys were on one of them, the
// control outside `region` that Qt handed them to, for the work that follows to take them back
// (else null).
QPointer<QWidget> keysHandedOn(QWidget* region, const std::function<void()>& disable);

// Names the pop-ups of Qt's own file panel by their labels: it names them by their value, so a
// reader hears a folder, not what the pop-up is for. Called once the panel is open (its controls
// are made then; none are when the desktop's panel shows).
void namePanelPopUps(QFileDialog* panel);

} // namespace krel::accessibility
