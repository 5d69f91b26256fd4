/*
 * Lets the user edit the list of controls that a custom command's dialog shows. The list model
 * keeps no rows of its own: its one field points to the editor, so what it shows has to come from
 * the editor's working list. A drag can only reorder that list, and the editor offers moveControl
 * for it. The working list and the list for the caller are separate fields, so a half-finished
 * edit does not reach the caller by itself.
 */
#pragma once

#include "Git/CustomCommands/CustomCommandUI.h"
#include "Sheets/KrelSheetController.h"

#include <QAbstractListModel>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTextEdit;

namespace krel {

// The model keeps a pointer to the editor, which is defined only after it.
class EditCustomCommandUIControlsWindowController;

// The editor's list: "$n", title and kind per row; rows move by dragging.
class CustomCommandControlsModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The one type mimeTypes() offers, so drags that carry other data, such as files or text, do
    // not match it.
    static inline const QString mimeType = QStringLiteral("CustomCommandUIControl");
    explicit CustomCommandControlsModel(EditCustomCommandUIControlsWindowController* editor);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // After a move, Qt's item view asks the model to remove the dragged rows. removeRows is not
    // overridden and its base version removes nothing, so the drop has to do the whole move
    // itself.
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {mimeType}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    // Qt gives the row to insert before, or -1 when the drop lands on an item or on the free area.
    // With rows a, b, c, dropping a before row 0 or 1 keeps the order; before row 2 it gives b, a,
    // c.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    void reload();

private:
    // Not owned; the editor must live as long as the model is in use.
    EditCustomCommandUIControlsWindowController* editor_;
};

// Edits the controls of a custom command's dialog. Every edit puts a new control object in
// place of the old one, so Cancel hands back the very objects it was given.
class EditCustomCommandUIControlsWindowController : public KrelSheetController {
    Q_OBJECT
public:
    enum KindIndex { textBoxIndex = 0, dropdownIndex = 1, checkBoxIndex = 2 };

    explicit EditCustomCommandUIControlsWindowController(CustomCommandControls controls, QWidget* parent = nullptr);

    CustomCommandControls outControls;
    // A reference to the live list: copy it to keep a state across edits.
    const CustomCommandControls& controls() const { return controls_; }
    CustomCommandControlPtr selectedControl() const { return selectedControl_; }

    QListView* tableView() const { return list_; }
    CustomCommandControlsModel* model() const { return model_; }
    QComboBox* controlTypePopUpButton() const { return kindPopUp_; }
    QComboBox* textBoxTypePopUpButton() const { return textBoxKindPopUp_; }
    QComboBox* dialogTypePopUpButton() const { return dialogTypePopUp_; }
    QLineEdit* titleTextField() const { return title_; }
    QLineEdit* genericTextField() const { return text_; }
    QLineEdit* genericPlaceholderTextField() const { return placeholder_; }
    QWidget* filenameContainer() const { return filenameContainer_; }
    QTextEdit* descriptionTextView() const { return description_; }
    bool isShowingDetails() const;

    // Add-menu tags: text box 0 generic, 1 path; drop-down 0 local, 1 remote, 2 tag, 3 any.
    void addTextBoxControl(int tag);
    void addDropdownControl(int tag);
    void addCheckBoxControl();
    void removeSelectedItem();
    void selectRow(int row);
    // A drop of the row `source` above row `row`; false when nothing moves.
    bool moveControl(int source, int row);

    void submit() override;
    void controlTypePopUpButtonChanged();
    void textBoxTypePopUpButtonChanged();
    void dialogTypePopUpButtonChanged();

private:
    void add(CustomCommandControlPtr control);
    void selectionChanged();
    void showControlDetails();
    void showTextBoxKind(bool path);
    void updateFilenameVisibility();
    void updateControlDescription();
    void applyControlDetails();
    int selectedRow() const;
    CustomCommandControl::Kind shownKind() const;

    CustomCommandControls controls_;
    // An edit replaces the object in controls_, so this has to move on to the new object too, or
    // it would point to one that is no longer in the list.
    CustomCommandControlPtr selectedControl_;
    // None of these pointers has a default value; the constructor must set each before an accessor
    // or handler reads it.
    CustomCommandControlsModel* model_;
    QListView* list_;
    QStackedWidget* details_;
    QComboBox* kindPopUp_;
    QLineEdit* title_;
    QWidget* textBoxKindContainer_;
    QComboBox* textBoxKindPopUp_;
    QWidget* genericContainer_;
    QLineEdit* text_;
    QLineEdit* placeholder_;
    QWidget* pathContainer_;
    QComboBox* dialogTypePopUp_;
    QLineEdit* defaultDirectory_;
    QWidget* filenameContainer_;
    QLineEdit* filename_;
    QWidget* dropdownContainer_;
    QLineEdit* filter_;
    QWidget* checkBoxContainer_;
    QLineEdit* checkedValue_;
    QLineEdit* uncheckedValue_;
    QCheckBox* checkedByDefault_;
    QTextEdit* description_;
};

} // namespace krel
