#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace krel {

// A free-text control of a custom command's dialog: one field that fills the box.
class GenericTextBox : public QWidget {
    Q_OBJECT
public:
    explicit GenericTextBox(QWidget* parent = nullptr);
    QLineEdit* textField() const { return textField_; }

private:
    QLineEdit* textField_;
};

// A path control: a field and a folder button that opens a file or folder chooser, which
// writes the chosen path into the field. Cancel leaves the field as it was.
class PathTextBox : public QWidget {
    Q_OBJECT
public:
    enum class DialogType { SaveFile, OpenFile, OpenDirectory };

    explicit PathTextBox(QWidget* parent = nullptr);

    QLineEdit* textField() const { return textField_; }
    QToolButton* button() const { return button_; }
    DialogType dialogType = DialogType::OpenFile;

    // The field's text as a path, "~" meaning the home folder; none when empty.
    std::optional<QString> startPath() const;

    void buttonPressed();

private:
    void showOpenFilePanel();
    void showOpenDirectoryPanel();
    void showSavePanel();

    QLineEdit* textField_;
    QToolButton* button_;
};

} // namespace krel
