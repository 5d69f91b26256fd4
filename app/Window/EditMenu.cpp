/*
 * Fills the Edit menu from one table and carries each item out on the text field that has the
 * keyboard focus. The field is looked up afresh when the menu is about to show, to enable or
 * disable its items, and again when an item is triggered, so none is remembered in between. Both
 * paths ask the same rule, which reads the field's state through its own class.
 */
#include "Window/EditMenu.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace krel::EditMenu {

namespace {

// The values index the slot names in perform(), so both orders must stay the same: paste is 4 and
// picks the fifth name, "paste".
enum class Edit { undo, redo, cut, copy, paste, selectAll };

struct Item {
    const char* title;
    QKeySequence::StandardKey key;
    Edit edit;
};

const Item items[] = {
    {"Undo", QKeySequence::Undo, Edit::undo},   {"Redo", QKeySequence::Redo, Edit::redo},
    {"Cut", QKeySequence::Cut, Edit::cut},      {"Copy", QKeySequence::Copy, Edit::copy},
    {"Paste", QKeySequence::Paste, Edit::paste}, {"Select All", QKeySequence::SelectAll, Edit::selectAll},
};

// The focused field, or the line edit of a focused editable combo box or spin box.
QWidget* focusedField()
{
    QWidget* focus = QApplication::focusWidget();
    // A combo box that is not editable has no line edit, so this gives null and every item is
    // disabled.
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->lineEdit();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    // QAbstractSpinBox keeps its lineEdit() protected, so the editor is looked up among its
    // children.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus))
        return spin->findChild<QLineEdit*>();
    return nullptr;
}

// The defaults stand for a widget of none of the three classes: with them only Select All stays
// enabled.
struct FieldState {
    bool readOnly = true;
    bool hasSelection = false;
    bool canUndo = false;
    bool canRedo = false;
};

FieldState stateOf(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return {line->isReadOnly(), line->hasSelectedText(), line->isUndoAvailable(), line->isRedoAvailable()};
    if (auto* text = qobject_cast<QTextEdit*>(field))
        return {text->isReadOnly(), text->textCursor().hasSelection(), text->document()->isUndoAvailable(),
                text->document()->isRedoAvailable()};
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return {plain->isReadOnly(), plain->textCursor().hasSelection(), plain->document()->isUndoAvailable(),
                plain->document()->isRedoAvailable()};
    return {};
}

bool isEnabled(Edit edit, QWidget* field)
{
    if (!field)
        return false;
    const FieldState state = stateOf(field);
    switch (edit) {
    case Edit::undo:
        return !state.readOnly && state.canUndo;
    case Edit::redo:
        return !state.readOnly && state.canRedo;
    case Edit::cut:
        return !state.readOnly && state.hasSelection;
    case Edit::copy:
        return state.hasSelection;
    case Edit::paste:
        // A line edit passes even with an empty clipboard; only the two text views are asked
        // whether they can paste.
        return !state.readOnly && canPasteInto(field);
    case Edit::selectAll:
        return true;
    }
    return false;
}

void perform(Edit edit)
{
    QWidget* field = focusedField();
    // Asked again because the focus, selection or clipboard may have changed since the menu was
    // shown. A null field is refused here too, so the call below has a target.
    if (!isEnabled(edit, field))
        return;
    // The three field classes share these slots by name.
    static const char* const methods[] = {"undo", "redo", "cut", "copy", "paste", "selectAll"};
    QMetaObject::invokeMethod(field, methods[int(edit)]);
}

} // namespace

bool canPasteInto(const QObject* widget)
{
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->canPaste();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->canPaste();
    return true;
}

void addStandardItems(QMenu* edit)
{
    QList<std::pair<QAction*, Edit>> added;
    for (const Item& item : items) {
        QAction* action = edit->addAction(QObject::tr(item.title), edit, [e = item.edit] { perform(e); });
        action->setShortcut(QKeySequence(item.key));
        // Shown only: the focused field takes these keys itself, and other views keep theirs (Copy in a list).
        action->setShortcutContext(Qt::WidgetShortcut);
        added.append({action, item.edit});
        if (item.edit == Edit::redo || item.edit == Edit::paste)
            edit->addSeparator();
    }
    // The list is captured by copy because it has to outlive this function. The actions are
    // children of the menu, which is also the connection's context.
    QObject::connect(edit, &QMenu::aboutToShow, edit, [added] {
        QWidget* field = focusedField();
        for (const auto& [action, kind] : added)
            action->setEnabled(isEnabled(kind, field));
    });
}

} // namespace krel::EditMenu
