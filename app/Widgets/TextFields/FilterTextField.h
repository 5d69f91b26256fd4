#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;
class QProgressBar;

namespace krel {

class TextFieldWithFirstResponderEvent;

// The rounded filter field above lists: magnifier, text and a clear button shown while there is
// text. Return submits; Escape and the clear button cancel, empty the text and submit.
class FilterTextField : public QWidget {
    Q_OBJECT
public:
    explicit FilterTextField(QWidget* parent = nullptr);

    TextFieldWithFirstResponderEvent* textField() const { return textField_; }
    QToolButton* cancelButton() const { return cancelButton_; }
    QLabel* iconImageView() const { return iconImageView_; }

    const std::optional<QString>& placeholderString() const { return placeholderString_; }
    void setPlaceholderString(const std::optional<QString>& placeholder);

    void clearFilter();
    QSize sizeHint() const override;

signals:
    void filterTextFieldDidChange(FilterTextField* field);
    // Before the text is emptied, so a collapsible owner can close its panel.
    void filterTextFieldDidCancel();
    void filterTextFieldDidSubmit();

protected:
    FilterTextField(QWidget* parent, int textFieldLeading);
    // The Down arrow; the plain field has no menu.
    virtual void showDropdownMenu() { }
    virtual void textDidChange();
    void showClearButtonForText();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePlaceholder();

    int textFieldLeading_;
    QLabel* iconImageView_;
    TextFieldWithFirstResponderEvent* textField_;
    QToolButton* cancelButton_;
    std::optional<QString> placeholderString_;
};

// The search tab's variant: the magnifier is a button with a menu of search options, and a
// spinner shows while a search runs.
class SearchDropdownButton;

class SearchTextField : public FilterTextField {
    Q_OBJECT
public:
    explicit SearchTextField(QWidget* parent = nullptr);

    SearchDropdownButton* dropdownButton() const { return dropdownButton_; }
    QProgressBar* busyIndicator() const { return busyIndicator_; }
    void showDropdownMenu() override;

protected:
    void textDidChange() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SearchDropdownButton* dropdownButton_;
    QProgressBar* busyIndicator_;
};

} // namespace krel
