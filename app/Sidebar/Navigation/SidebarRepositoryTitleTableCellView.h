#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace krel {
class ReferenceTextField;

// The repository title row: a link to the parent repository ("parent: "), the name, which can
// be edited in place, and a menu button.
class SidebarRepositoryTitleTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit SidebarRepositoryTitleTableCellView(QWidget* parent = nullptr);

    ReferenceTextField* parentTextField() const { return parentTextField_; }
    QLineEdit* textField() const { return textField_; }
    QToolButton* button() const { return button_; }

    // The name, cut with an ellipsis at the end where the row is too narrow for it, and then whole
    // in the tooltip.
    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    // Makes the name editable with `text` in it; Return ends the editing, Escape cancels it.
    void beginEditing(const QString& text);
    bool isEditing() const { return editing_; }

signals:
    void editingEnded(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finishEditing(bool commit);
    // Transparent while it reads as a title; a plain field while it is edited.
    void setTitleLook(bool title);
    void showTitle();

    ReferenceTextField* parentTextField_;
    QLineEdit* textField_;
    QToolButton* button_;
    QString title_;
    bool editing_ = false;
};

} // namespace krel
